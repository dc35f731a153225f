// Gra: "game", what the template tests share (docs/glossary.md).
#include "Gra.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <stdexcept>

#include "ui/ekrany/shablony/TemplateState.h"
#include "canvas/ScalingTransform.h"

// Supplies the template tests with scenes and with ways to observe a state. refScena reads a file
// below this folder and passes its text to scenaZTekstu, which returns an owned bundle or throws,
// so callers need no null check. Reports and maliuvaty attach to a state's signals, while
// Poperedzhennya swaps Qt's process-wide message handler.
QString ref1() {
    return QDir::cleanPath(QStringLiteral(TOVIKA_REF1_DIR));
}

std::unique_ptr<Scena> scenaZTekstu(const QString& tekst, const std::optional<QString>& scenario) {
    auto s = pidgotuiScenu(tekst, ZapytSceny{false, scenario, true});
    if (!s) throw std::runtime_error(s.error().toStdString());
    return std::make_unique<Scena>(std::move(s).value());
}

std::unique_ptr<Scena> refScena(const QString& imya, const std::optional<QString>& scenario) {
    QFile f(ref1() + "/materials/html_file/" + imya + ".svg");
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no scene " + imya.toStdString());
    return scenaZTekstu(QString::fromUtf8(f.readAll()), scenario);
}

// The recorder is the context of each connection, so destroying it before the state disconnects
// it.
Reports::Reports(TemplateState* stan) {
    QObject::connect(stan, &TemplateState::ozvu4ka, this, [this](const QString& id) { vsi << "ozvu4ka " + id; });
    QObject::connect(stan, &TemplateState::pomylka, this,
                     [this](bool p) { vsi << (p ? QStringLiteral("pomylka pomi4nyk") : QStringLiteral("pomylka")); });
    QObject::connect(stan, &TemplateState::pravylno, this, [this](const QString& id) { vsi << "pravylno " + id; });
    QObject::connect(stan, &TemplateState::gotovo, this, [this] { vsi << QStringLiteral("gotovo"); });
    QObject::connect(stan, &TemplateState::menyu, this, [this] { vsi << QStringLiteral("menyu"); });
}

// vzyato_ is the index of the first line not yet handed out: with 3 lines and vzyato_ at 1, two
// are returned and it becomes 3. vsi must therefore only grow.
QStringList Reports::zabraty() {
    QStringList out = vsi.mid(vzyato_);
    vzyato_ = int(vsi.size());
    return out;
}

void maliuvaty(TemplateState* stan) {
    auto paint = [stan] {
        const auto si = stan->si().get();
        if (!si) return;
        stan->lookup()->lookup()->painted(
            si, tv::ScalingTransform({0, 0}, QSizeF(1366, 768), tv::BoxFit::contain, si->viewport()));
    };
    QObject::connect(stan, &TemplateState::siChanged, stan, paint);
    // The signal for a picture already set has passed, so register that one by hand.
    paint();
}

namespace {
// There is one slot for the handler to restore, so keep one Poperedzhennya alive at a time.
QtMessageHandler previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (ctx.category && QLatin1String(ctx.category) == QLatin1String("tovika.shablony") && type == QtWarningMsg)
        Poperedzhennya::ryadky() << msg;
    if (previous) previous(type, ctx, msg);
}
} // namespace

QStringList& Poperedzhennya::ryadky() {
    static QStringList lines;
    return lines;
}

Poperedzhennya::Poperedzhennya() {
    ryadky().clear();
    previous = qInstallMessageHandler(collect);
}

Poperedzhennya::~Poperedzhennya() {
    qInstallMessageHandler(previous);
}
