// SharedPictures: the pictures all game screens share.
#include "SharedPictures.h"

#include <QCoro/QCoroFuture>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "load/AssetBundle.h"

Domiky& domiky() {
    static Domiky pictures;
    return pictures;
}

QCoro::Task<SpilnaKartynka> zavantazhKartynku(QString asset) {
    // A broken built-in picture must not stop the start-up: the screens show nothing in
    // its place, and the engine has already printed why.
    try {
        co_return co_await tv::ScalableImage::fromSvgAsset(asset);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Error loading:  " + QString::fromUtf8(e.what());
        co_return SpilnaKartynka();
    }
}

namespace {

// The task strip's background, painted once by the loader, for "image://tovika/polosaIkonok".
class KartynkyProvider : public QQuickImageProvider {
public:
    KartynkyProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        QImage image = id == QLatin1String("polosaIkonok") ? spilniKartynky().polosaIkonok : QImage();
        if (size) *size = image.size();
        return image;
    }
};

} // namespace

void zareiestruvatyKartynky(QQmlEngine* engine) {
    if (engine && !engine->imageProvider(QStringLiteral("tovika")))
        engine->addImageProvider(QStringLiteral("tovika"), new KartynkyProvider);
}

SharedPictures& spilniKartynky() {
    static auto* kartynky = new SharedPictures; // lives to the end of the process
    return *kartynky;
}

Result<IkonList> z4ytatyIkony(const QString& tekst) {
    const std::string obgortka = "<root>" + tekst.toStdString() + "</root>";
    pugi::xml_document doc;
    if (auto r = doc.load_buffer(obgortka.data(), obgortka.size()); !r)
        return fail(QStringLiteral("icon list: ") + QString::fromUtf8(r.description()));
    IkonList ikony;
    for (pugi::xml_node el : doc.document_element().children()) {
        if (el.type() != pugi::node_element) continue;
        std::ostringstream out;
        el.print(out, "", pugi::format_raw);
        try {
            ikony.push_back(tv::ScalableImage::fromSvgString(QString::fromStdString(out.str()), {}));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("icon %1: %2").arg(ikony.size()).arg(QString::fromUtf8(e.what())));
        }
    }
    return ikony;
}

namespace {

// Reads and converts one icon list on a worker; the asset store is safe on any thread.
QCoro::Task<Result<IkonList>> zavantazhIkony(QString asset) {
    // Made before the await (GCC 12 destroys a temporary lambda's captures twice there).
    auto robota = QtConcurrent::run([asset]() -> Result<IkonList> {
        try {
            return z4ytatyIkony(tv::AssetBundle::root().loadString(asset));
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    });
    co_return co_await robota;
}

} // namespace

QCoro::Task<QImage> daiSvgAsset() {
    const tv::ScalableImagePtr si = co_await zavantazhKartynku(QStringLiteral("assets/polosaIkonok.svg"));
    if (!si) co_return QImage();
    const QRectF vp = si->viewport();
    const int w = int(std::floor(si->width().value_or(vp.width())));
    const int h = int(std::floor(si->height().value_or(vp.height())));
    if (w <= 0 || h <= 0) co_return QImage();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    si->paint(painter);
    painter.end();
    co_return image;
}

QCoro::Task<void> loadSharedPictures() {
    SharedPictures& k = spilniKartynky();
    k.pyka = co_await zavantazhKartynku(QStringLiteral("assets/pyka.svg"));
    k.pomi4nyk1 = co_await zavantazhKartynku(QStringLiteral("assets/pomi4nyk1.svg"));
    k.pomi4nyk2 = co_await zavantazhKartynku(QStringLiteral("assets/pomi4nyk2.svg"));
    k.fon = co_await zavantazhKartynku(QStringLiteral("assets/fon.svg"));
    k.fonNazad = co_await zavantazhKartynku(QStringLiteral("assets/fonNazad.svg"));
    k.pomi4nikVelik = co_await zavantazhKartynku(QStringLiteral("assets/pomi4nikVelik.svg"));
    // Parsed once so that a broken helper picture shows in the log at the start of a visit,
    // not in the middle of a task; the game screen loads them through the cache itself.
    for (const char* asset :
         {"assets/igry/res/pomi4Zliva0.svg", "assets/igry/res/pomi4Zliva1.svg", "assets/igry/res/pomi4Zliva2.svg"}) {
        co_await zavantazhKartynku(QString::fromLatin1(asset));
    }
    // One guarded block, as the lists are read: a broken practice list leaves the theory
    // list unread too, and the screens then show no task icons rather than fail.
    if (auto praktyka = co_await zavantazhIkony(QStringLiteral("assets/igry/res/ikonPraktika.html"))) {
        k.ikonPraktika = std::move(praktyka).value();
        if (auto teoria = co_await zavantazhIkony(QStringLiteral("assets/igry/res/ikonTeoria.html")))
            k.ikonTeoria = std::move(teoria).value();
    }
    k.polosaIkonok = co_await daiSvgAsset();
}

std::shared_ptr<const IkonList> daiIkonku(const QString& klyuch) {
    const SharedPictures& k = spilniKartynky();
    return std::make_shared<const IkonList>(klyuch == QLatin1String("ikonTeoria") ? k.ikonTeoria : k.ikonPraktika);
}

tv::ScalableImagePtr ikonka(int ocinka, const QString& shablon, EkranGryUI& ui) {
    const bool teoria = shablon.contains(QLatin1String("anim"));
    auto& spysok = teoria ? ui.ikonTeoria : ui.ikonPraktyka;
    // An empty list means the lists had not loaded yet; look again next time.
    if (!spysok || spysok->empty())
        spysok = daiIkonku(teoria ? QStringLiteral("ikonTeoria") : QStringLiteral("ikonPraktyka"));
    const IkonList& ikony = *spysok;
    if (ocinka >= 0 && std::size_t(ocinka) < ikony.size()) return ikony[std::size_t(ocinka)];
    return ikony.size() > 2 ? ikony[2] : nullptr;
}
