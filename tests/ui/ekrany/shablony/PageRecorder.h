// What a template page reports, written down as the
// game screen would take it, for the tests that play a template in a window.
#pragma once

#include <QObject>
#include <QStringList>

/// Listens to the page's report signals, as the game screen does.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QStringList vsi;
    /// The reports since the last call.
    QStringList zabraty() {
        QStringList out = vsi.mid(vzyato);
        vzyato = int(vsi.size());
        return out;
    }
public slots:
    void gotovo() { vsi << "gotovo"; }
    void pravylno(const QString& id) { vsi << "pravylno " + id; }
    void pomylka(bool pomi4nyk) { vsi << (pomi4nyk ? "pomylka pomi4nyk" : "pomylka"); }
    void ozvu4ka(const QString& id) { vsi << "ozvu4ka " + id; }
    void menyu() { vsi << "menyu"; }

private:
    int vzyato = 0;
};
