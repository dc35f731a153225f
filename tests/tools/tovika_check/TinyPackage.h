// TinyPackage: the small base package the checker tests break.
#pragma once

#include <QString>
#include <QTemporaryDir>

/// A materials directory with one topic and one task per template (animation, choose, several
/// touches, sorting, arranging), every file present and every variant solvable. Tests break
/// one thing in it and expect the checker to name it.
class TinyPackage {
public:
    TinyPackage();

    QString materials() const { return dir_.path(); }
    /// Replaces the first occurrence of `what` in a file of the package; fails the test when absent.
    void replace(const QString& file, const QString& what, const QString& with);
    void remove(const QString& file);
    void write(const QString& file, const QByteArray& bytes);

private:
    QTemporaryDir dir_;
};
