// The render tool over several inputs in one process: each picture lands in the output
// folder under its input's name, exactly as a run of its own draws it, and a bad input
// among good ones is reported without stopping the others.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
    int code = -1;
    QString errors;
};

// Runs the tool to its end and collects what it wrote to standard error. A crash is reported as
// -1, which differs from the codes the tests expect: 0, 2 and 3.
ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(TOVIKA_SVGRENDER), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // A fatal ASSERT returns without a value and so cannot be used in a function that returns a
    // path. Opening the file does not create folders; any in the name must exist already.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">" + body + "</svg>");
    return path;
}

// An unreadable file gives an empty array, so callers check for emptiness first; otherwise two
// missing pictures would compare as equal.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RenderToolBatch, WritesEachInputIntoTheFolderAsItsOwnRunWould) {
    QTemporaryDir dir;
    const QStringList inputs = {
        write(dir, QStringLiteral("shapes.svg"), R"~(<rect width="20" height="20" fill="#08f"/>)~"),
        write(dir, QStringLiteral("text.svg"), R"~(<text y="20" font-size="20">Ab</text>)~"),
        write(
            dir, QStringLiteral("gradient.svg"),
            R"~(<linearGradient id="g"><stop stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient><rect width="40" height="30" fill="url(#g)"/>)~"),
    };
    const QString out = dir.filePath(QStringLiteral("out"));
    // With several inputs the path after -o is taken as a folder, even without a trailing slash
    // and before it exists.
    const ToolRun batch =
        tool(QStringList{QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("80"), QStringLiteral("-o"), out} +
             inputs);
    ASSERT_EQ(batch.code, 0) << qPrintable(batch.errors);
    for (const QString& in : inputs) {
        const QString name = QFileInfo(in).completeBaseName();
        // With a single input the same option names the picture file itself.
        const QString alone = dir.filePath(name + QStringLiteral(".alone.png"));
        ASSERT_EQ(
            tool({QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("80"), QStringLiteral("-o"), alone, in})
                .code,
            0);
        const QByteArray fromBatch = contents(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        EXPECT_FALSE(fromBatch.isEmpty()) << qPrintable(name);
        // Comparing whole files shows that nothing left from an earlier input, such as the
        // gradient or the text, changes a later picture.
        EXPECT_EQ(fromBatch, contents(alone)) << qPrintable(name) << " differs from its own run";
    }
}

TEST(RenderToolBatch, ABadInputIsReportedAndTheOthersStillDrawn) {
    QTemporaryDir dir;
    const QString good = write(dir, QStringLiteral("good.svg"), R"~(<rect width="20" height="20"/>)~");
    const QString broken = dir.filePath(QStringLiteral("broken.svg"));
    {
        // The inner scope closes the file, which flushes its buffer, before the tool reads it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg><rect");
    }
    // Only the path is made up here; no such file is created.
    const QString missing = dir.filePath(QStringLiteral("missing.svg"));
    const QString later = write(dir, QStringLiteral("later.svg"), R"~(<circle cx="10" cy="10" r="5"/>)~");
    const QString out = dir.filePath(QStringLiteral("out/"));
    // The order matters: the invalid picture comes before the missing file, so its code is the one
    // returned, and a good input follows both failures to show that the run goes on.
    const ToolRun r = tool({QStringLiteral("-o"), out, good, broken, missing, later});
    EXPECT_EQ(r.code, 3) << "the first failure's code: an invalid picture";
    EXPECT_TRUE(r.errors.contains(broken + QStringLiteral(" is not a valid SVG picture"))) << qPrintable(r.errors);
    EXPECT_TRUE(r.errors.contains(QStringLiteral("cannot read ") + missing)) << qPrintable(r.errors);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("good.png")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("later.png")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("broken.png")));
}

TEST(RenderToolBatch, InputsOfOneNameKeepTheirFolders) {
    QTemporaryDir dir;
    // The folders must exist before write() can open files in them.
    QDir(dir.path()).mkpath(QStringLiteral("a/deep"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    const QString one = write(dir, QStringLiteral("a/deep/p.svg"), R"~(<rect width="20" height="20"/>)~");
    const QString two = write(dir, QStringLiteral("b/p.svg"), R"~(<circle cx="10" cy="10" r="9"/>)~");
    const QString out = dir.filePath(QStringLiteral("out"));
    const ToolRun r = tool({QStringLiteral("-q"), QStringLiteral("-o"), out, one, two});
    ASSERT_EQ(r.code, 0) << qPrintable(r.errors);
    // Both inputs would be p.png, so the part of each path below their common folder is kept:
    // a/deep/p.svg becomes out/a/deep/p.png.
    const QByteArray first = contents(out + QStringLiteral("/a/deep/p.png"));
    const QByteArray second = contents(out + QStringLiteral("/b/p.png"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    // One input is a square and the other a circle, so equal files would mean that one picture was
    // written to both places.
    EXPECT_NE(first, second);
    // The same file twice would write one picture twice.
    const ToolRun twice = tool({QStringLiteral("-o"), out, one, one});
    // Two inputs with the same target are refused with a code of their own, distinct from the 3
    // for an invalid picture.
    EXPECT_EQ(twice.code, 2);
    EXPECT_TRUE(twice.errors.contains(QStringLiteral("two inputs would both be written to")))
        << qPrintable(twice.errors);
}

} // namespace
