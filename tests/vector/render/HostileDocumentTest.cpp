// The render tool against documents made to exhaust it: each must end within 3 seconds of CPU
// and 300 MB, exit as expected and say what it cut short. The documents are generated
// here, not stored. The tool runs as its own process, so a crash, an abort or a runaway
// allocation is seen as such.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable. The rows of the table below each
// generate a document, which is written to a temporary directory; runTool() starts the renderer on
// it, polls until it ends and collects exit status, resource usage and log, and the test holds
// these against the row.
extern char** environ;

namespace {

// The body goes in unescaped, so callers pass finished markup. `size` may carry any attributes of
// the root element; the 4096 canvas case puts a viewBox there.
QByteArray svg(const QByteArray& body, const char* size = "width=\"200\" height=\"200\"") {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size + ">" + body + "</svg>";
}

// The part gets its index, so the pieces can differ, as ids and positions do below; n = 0 gives an
// empty array.
QByteArray repeated(int n, const std::function<QByteArray(int)>& part) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += part(i);
    return out;
}

// The default format keeps six significant digits, so whole numbers stay exact below a million;
// from there on 1000000 would read "1e+06" and break generated ids.
QByteArray num(double v) {
    return QByteArray::number(v);
}

// Each entity holds the previous one ten times, so l10 stands for 10^10 copies of three letters,
// from a document of less than a kilobyte.
QByteArray laughs() {
    QByteArray dtd = "<!DOCTYPE svg [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 10; ++i)
        dtd += "<!ENTITY l" + num(i) + " \"" + repeated(10, [i](int) { return "&l" + num(i - 1) + ";"; }) + "\">";
    return dtd + "]>" + svg("<text y=\"20\">&l10;</text>");
}

// No entity holds another here, so a bound on nesting would not catch it: 100,000 uses of 100,000
// letters make 10^10 characters out of about 400 kB.
QByteArray quadratic() {
    const QByteArray wide(100000, 'a');
    return "<!DOCTYPE svg [<!ENTITY a \"" + wide + "\">]>" +
           svg("<text y=\"20\">" + repeated(100000, [](int) { return QByteArray("&a;"); }) + "</text>");
}

// An SVG image whose document holds the previous level, levels deep, each level drawing
// its inner document twice.
QByteArray nestedImages(int levels) {
    QByteArray doc =
        svg("<rect width=\"10\" height=\"10\" fill=\"red\"/><text y=\"8\">x</text>", "width=\"10\" height=\"10\"");
    for (int i = 0; i < levels; ++i) {
        // Base64 adds a third and the href is written twice, so each level multiplies the size by
        // about 8/3, nearly a thousandfold after seven levels.
        const QByteArray href = "data:image/svg+xml;base64," + doc.toBase64();
        doc = svg("<image width=\"5\" height=\"10\" href=\"" + href +
                      "\"/><image x=\"5\" width=\"5\" height=\"10\" href=\"" + href + "\"/>",
                  "width=\"10\" height=\"10\"");
    }
    return doc;
}

struct Hostile {
    const char* name;
    // A function rather than the bytes, so that a document exists only while its own row runs.
    std::function<QByteArray()> make;
    int exitCode;        // 0 drawn, 3 refused as not a picture
    const char* message; // part of what the tool prints; empty when it need say nothing
};

// The defaults are what a failed start returns: `finished` stays false, and the test stops on
// that.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    int signal = 0;
    double seconds = 0;    // wall
    double cpuSeconds = 0; // user and system: what the bound is checked on, so that a
                           // machine busy with other work does not fail the test
    long peakKiB = 0;
    QByteArray output;
};

// Runs the tool with a hard limit of 20 s; the verdict on time is the test's.
ToolRun runTool(const QString& input, const QString& output, const QString& log) {
    const QByteArray tool = TOVIKA_SVGRENDER;
    // argv points into these arrays, so they have to live until the process has been spawned.
    const QByteArray in = input.toLocal8Bit(), out = output.toLocal8Bit(), logPath = log.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error goes to the log. O_TRUNC matters because the rows share one log path: a
    // message left from an earlier row could satisfy a later one.
    posix_spawn_file_actions_addopen(&actions, 2, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(tool.constData()), const_cast<char*>("-o"), const_cast<char*>(out.constData()),
                    const_cast<char*>(in.constData()), nullptr};
    // The tool picks its own platform, as it does when people run it; the suite's choice
    // for its own windows is not passed on.
    std::vector<char*> env;
    // 16 is the length of the prefix with its "="; comparing that too keeps variables whose names
    // merely begin the same way, such as QT_QPA_PLATFORM_PLUGIN_PATH.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);
    ToolRun r;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, tool.constData(), &actions, nullptr, argv, env.data()) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // Polling lets the loop enforce the limit, and the 5 ms sleep keeps it from using the CPU it
    // measures. wait4() reports the usage of this one child; getrusage() for children would carry
    // the highest peak over from earlier rows.
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            // A blocking wait after the kill reaps the process and fills in the status, so the run
            // is reported as ended by SIGKILL and not as finished.
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.finished = WIFEXITED(status);
    r.exitCode = r.finished ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Linux gives this value in KiB, the unit the memory check uses.
    r.peakKiB = usage.ru_maxrss;
    r.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) r.output = f.readAll();
    return r;
}

TEST(HostileDocuments, EachEndsInTimeAndMemoryWithItsWarning) {
    const Hostile cases[] = {
        // Text that only the parsed document shows needs fonts all the same.
        {"prefixed text element",
         [] {
             return QByteArray("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"20\">"
                               "<s:text y=\"15\">Hi</s:text></s:svg>");
         },
         0, ""},
        {"text inside an embedded SVG image", [] { return nestedImages(1); }, 0, ""},
        {"SVG images nested past the limit", [] { return nestedImages(7); }, 0, "nested more than 4 deep"},
        {"an embedded document naming a local file",
         [] {
             const QByteArray inner = svg("<image width=\"10\" height=\"10\" href=\"/etc/passwd\"/>");
             return svg("<image width=\"100\" height=\"100\" href=\"data:image/svg+xml;base64," + inner.toBase64() +
                        "\"/>");
         },
         0, "Invalid data: URI in image"},
        // A fuzz finding: the inner picture's size went to an int unbounded.
        {"an SVG image 1e65 wide",
         [] {
             const QByteArray inner =
                 svg("<rect width=\"4\" height=\"4\" fill=\"red\"/>", "width=\"10e64\" height=\"5\"");
             return svg("<image width=\"100\" height=\"100\" href=\"data:image/svg+xml;base64," + inner.toBase64() +
                        "\"/>");
         },
         0, ""},
        // Each group a layer the size of the canvas: a cap on their number alone let
        // these take 3 GB.
        {"48 nested translucent groups over 4096 pixels",
         [] {
             return svg(repeated(48, [](int) { return QByteArray("<g opacity=\".9\">"); }) +
                            "<rect width=\"4096\" height=\"4096\" fill=\"red\"/>" +
                            repeated(48, [](int) { return QByteArray("</g>"); }),
                        "width=\"4096\" height=\"4096\"");
         },
         0, ""},
        // Each level's raster and layer alive while the next is drawn: 600 MB when every
        // level was drawn at the full size.
        {"translucent SVG images 4096 wide, four deep",
         [] {
             const char* size = "width=\"4096\" height=\"4096\"";
             QByteArray doc = svg("<rect width=\"4096\" height=\"4096\" fill=\"red\"/>", size);
             for (int i = 0; i < 4; ++i)
                 doc = svg("<g opacity=\".5\"><image width=\"4096\" height=\"4096\" href=\"data:image/svg+xml;base64," +
                               doc.toBase64() + "\"/></g>",
                           size);
             return doc;
         },
         0, ""},
        {"billion laughs", laughs, 3, "entities expand to more than"},
        {"quadratic entity blow-up", quadratic, 3, "entities expand to more than"},
        {"fine dashes over 10,000 sub-paths",
         [] {
             return svg("<path stroke=\"black\" stroke-dasharray=\"0.001\" d=\"" +
                        repeated(10000, [](int i) { return "M" + num(i % 200) + " " + num(i / 50) + " l0.5 0.5 "; }) +
                        "\"/>");
         },
         0, "Dash patterns too fine"},
        {"one cubic a million wide, dashed",
         [] {
             return svg("<path d=\"M10 10 C 50 190 150 -90 190 190\" fill=\"none\" stroke=\"black\" "
                        "stroke-width=\"1e6\" stroke-dasharray=\"1\"/>");
         },
         0, ""},
        // The fuzz finding: the viewBox does not read, so the picture is the circle's
        // million-unit bounds and its 628 dashes, each far under a pixel, span the canvas.
        {"fuzz find: dashed circle 1e6 wide, image",
         [] {
             const QByteArray inner = "<svg xmlns=\"http://www.w3./gor2000/svg\" viewBox=\" width=4 0 2 2\">"
                                      "<circle cx=\"1\" cy=\"~\" r=\"1\" stroke-width=\"1e6\" stroke=\"bl=e\" "
                                      "stroke-dasharray=\"0.01\"/></svg>";
             return svg("<image width=\"4096\" height=\"4096\" href=\"data:image/svg+xml;base64," + inner.toBase64() +
                            "\"/>",
                        "width=\"4096\" height=\"4096\"");
         },
         0, "Unrecognized color"},
        {"dashed circle 1e6 wide on a 4096 canvas",
         [] {
             return svg("<circle cx=\"1\" r=\"1\" stroke-width=\"1e6\" stroke=\"black\" stroke-dasharray=\"0.01\"/>",
                        "width=\"4096\" height=\"4096\" viewBox=\"-499999 -500001 1000002 1000002\"");
         },
         0, ""},
        {"text stroked a million wide",
         [] {
             return svg("<text x=\"10\" y=\"100\" font-size=\"40\" stroke=\"black\" stroke-width=\"1e6\">WWW</text>");
         },
         0, ""},
        {"dashes along a long curved path",
         [] {
             return svg("<path fill=\"none\" stroke=\"black\" stroke-dasharray=\"0.5\" d=\"M0 0" +
                        repeated(2000, [](int) { return QByteArray(" c 50 100 100 -100 150 0"); }) + "\"/>");
         },
         0, "Dash patterns too fine"},
        {"gradient href chain of 20,000",
         [] {
             return svg("<defs><linearGradient id=\"g0\"><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>" +
                        repeated(20000,
                                 [](int i) {
                                     return "<linearGradient id=\"g" + num(i + 1) + "\" href=\"#g" + num(i) + "\"/>";
                                 }) +
                        "</defs>" + repeated(20000, [](int i) {
                            return "<rect x=\"" + num(i % 200) + "\" y=\"" + num(i / 100) +
                                   "\" width=\"1\" height=\"1\" fill=\"url(#g" + num(i + 1) + ")\"/>";
                        }));
         },
         0, ""},
        {"10,000 class rules over 10,000 elements",
         [] {
             return svg("<style>" + repeated(10000, [](int i) { return ".c" + num(i) + "{fill:#123}"; }) + "</style>" +
                        repeated(10000, [](int i) {
                            return "<rect class=\"c" + num(i) + "\" x=\"" + num(i % 200) + "\" y=\"" + num(i / 100) +
                                   "\" width=\"1\" height=\"1\"/>";
                        }));
         },
         0, ""},
        {"50,000 short texts",
         [] {
             return svg(repeated(50000, [](int i) {
                 return "<text x=\"" + num(i % 200) + "\" y=\"" + num(i / 250) + "\" font-size=\"3\">t" + num(i) +
                        "</text>";
             }));
         },
         0, ""},
        {"100,000 nested spans",
         [] {
             return svg("<text y=\"50\">" + repeated(100000, [](int) { return QByteArray("<tspan>a"); }) +
                        repeated(100000, [](int) { return QByteArray("</tspan>"); }) + "</text>");
         },
         0, "Ignoring elements nested more than"},
        // Each long underlined text keeps its outline twice for later pictures, and once
        // drawn the raster engine's copy of each: kept by count, 500 of them held 500 MB.
        {"500 different long underlined texts",
         [] {
             QByteArray body;
             unsigned state = 1;
             for (int i = 0; i < 500; ++i) {
                 QByteArray text;
                 for (int c = 0; c < 250; ++c) {
                     state = state * 1103515245u + 12345u;
                     text += "WMBQ@%#gjqpy8S"[(state >> 16) % 14];
                 }
                 body += "<text x=\"" + num(i % 20) + "\" y=\"" + num(i / 5) +
                         "\" font-size=\"3\" text-decoration=\"underline\">" + text + "</text>";
             }
             return svg(body);
         },
         0, ""},
        {"100,000 letters in one word", [] { return svg("<text y=\"50\">" + QByteArray(100000, 'a') + "</text>"); }, 0,
         ""},
        {"a million characters of text",
         [] {
             return svg("<text y=\"50\">" + repeated(100000, [](int) { return QByteArray("abcdefghi "); }) + "</text>");
         },
         0, ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("in.svg"));
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.make());
        f.close();
        const ToolRun r = runTool(in, dir.filePath(QStringLiteral("out.png")), dir.filePath(QStringLiteral("log.txt")));
        std::printf("  %-42s %5.2f s CPU %5.2f s wall %6ld MiB exit %d\n", c.name, r.cpuSeconds, r.seconds,
                    r.peakKiB / 1024, r.exitCode);
        ASSERT_TRUE(r.finished) << "ended by signal " << r.signal << " after " << r.seconds << " s";
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_LT(r.cpuSeconds, 3.0);
        EXPECT_LT(r.peakKiB, 300 * 1024);
        if (*c.message) {
            EXPECT_TRUE(r.output.contains(c.message)) << r.output.left(2000).toStdString();
        }
    }
}

} // namespace
