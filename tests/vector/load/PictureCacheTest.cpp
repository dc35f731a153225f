// Picture sources and their cache, embedded raster images, and hit tests against the
// exported ids of the last paint.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "DomTestSupport.h"
#include "load/AssetBundle.h"
#include "load/ExportedIDLookup.h"
#include "render/SIImageLoader.h"
#include "load/ScalableImageCache.h"
#include "render/SIImage.h"

using namespace tv;
using tv::testing::at;
using tv::testing::render;
using tv::testing::waitFor;

namespace {

// Ten units square, which is the viewport that the asset loading test expects back.
const char* kSquare =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)svg";

// A bundle over a temporary directory holding the given assets.
struct TempBundle {
    // Declared before the bundle and so destroyed after it: the directory stays on disk for as
    // long as the bundle exists.
    QTemporaryDir dir;
    std::unique_ptr<AssetBundle> bundle;
    explicit TempBundle(const QMap<QString, QString>& files) {
        for (auto it = files.begin(); it != files.end(); ++it) {
            // Opening a file for writing does not create its parent directories, so "assets" has
            // to be made before "assets/a.svg" can be opened.
            QDir(dir.path()).mkpath(QFileInfo(it.key()).path());
            QFile f(dir.filePath(it.key()));
            f.open(QIODevice::WriteOnly);
            f.write(it.value().toUtf8());
        }
        // Built after the loop, when each file has been closed by its destructor and its contents
        // are on disk.
        bundle = std::make_unique<AssetBundle>(dir.path() + "/");
    }
};

// Follows one entry's count through three references and three removals. Two separately made but
// equal sources stand for the same entry, so either of them can add to the count or take from it.
TEST(PictureCache, EqualAssetSourcesShareOneLoadUntilTheLastReference) {
    TempBundle assets({{"assets/a.svg", kSquare}});
    ScalableImageCache cache;
    const auto first = ScalableImageSource::fromSvg(*assets.bundle, "assets/a.svg");
    const auto second = ScalableImageSource::fromSvg(*assets.bundle, "assets/a.svg");
    ASSERT_TRUE(first->equals(*second));
    EXPECT_EQ(first->hash(), second->hash());

    auto r1 = cache.addReferenceV2(first);
    auto r2 = cache.addReferenceV2(second);
    ASSERT_TRUE(waitFor(r1.pending) && waitFor(r2.pending));
    EXPECT_EQ(r1.pending.result(), r2.pending.result()); // one load for both
    // The load has finished by now, so this reference takes the other route: the picture comes
    // back directly and there is no future to wait for.
    auto r3 = cache.addReferenceV2(second);
    ASSERT_TRUE(r3.picture); // once loaded, the picture itself
    EXPECT_EQ(r3.picture, r1.pending.result());
    EXPECT_EQ(cache.referenceCount(first), 3);

    // The count goes from 3 to 2 here, to 1 with the next call and to 0 with the last one, which
    // is where the entry goes.
    cache.removeReference(first);
    cache.removeReference(second);
    EXPECT_TRUE(cache.contains(first)); // still shown by one
    cache.removeReference(second);
    EXPECT_FALSE(cache.contains(first)); // the default size keeps nothing unreferenced
    // A later reference loads anew.
    auto again = cache.addReferenceV2(first);
    ASSERT_TRUE(waitFor(again.pending));
    // r3 still holds the picture of the first load, so a different result here means that the
    // asset really was loaded again.
    EXPECT_NE(again.pending.result(), r3.picture);
    cache.removeReference(first);
}

// Sets out what makes two sources the same cache key. An asset source is identified by its bundle
// and key, a file source by its file object; neither the path nor the reader counts for a file.
// The bundles are empty because comparing sources needs no asset to exist.
TEST(PictureCache, SourceKeys) {
    TempBundle one({}), other({});
    auto file = std::make_shared<const QFileInfo>("/tmp/x.svg");
    auto sameFile = std::make_shared<const QFileInfo>("/tmp/x.svg");
    auto reader = [] { return QtFuture::makeReadyFuture(QString(kSquare)); };
    struct Case {
        const char* name;
        SISourcePtr a, b;
        bool equal;
    };
    // The "one file object" case gives the second source an empty reader and still expects
    // equality, which shows that the reader is not part of the key.
    const std::vector<Case> cases = {
        {"same bundle, same key", ScalableImageSource::fromSvg(*one.bundle, "k"),
         ScalableImageSource::fromSvg(*one.bundle, "k"), true},
        {"same bundle, other key", ScalableImageSource::fromSvg(*one.bundle, "k"),
         ScalableImageSource::fromSvg(*one.bundle, "j"), false},
        {"equal keys of two bundles", ScalableImageSource::fromSvg(*one.bundle, "k"),
         ScalableImageSource::fromSvg(*other.bundle, "k"), false},
        {"one file object", ScalableImageSource::fromSvgFile(file, reader), ScalableImageSource::fromSvgFile(file, {}),
         true},
        {"two file objects for one path", ScalableImageSource::fromSvgFile(file, reader),
         ScalableImageSource::fromSvgFile(sameFile, reader), false},
        {"a file and an asset", ScalableImageSource::fromSvgFile(file, reader),
         ScalableImageSource::fromSvg(*one.bundle, "/tmp/x.svg"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->equals(*c.b), c.equal);
        // Equality has to hold in both directions, or a lookup would depend on which source was
        // stored first.
        EXPECT_EQ(c.b->equals(*c.a), c.equal);
        // Hashes are compared for equal sources alone, since unequal ones may collide without
        // breaking a hash table.
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
}

// The effect of comparing by file object: equal paths in two objects make two entries, so the
// reader runs once for each and two distinct pictures result.
TEST(PictureCache, FileSourcesOnTwoFileObjectsLoadTwice) {
    int reads = 0;
    auto reader = [&reads] {
        ++reads;
        return QtFuture::makeReadyFuture(QString(kSquare));
    };
    ScalableImageCache cache;
    const auto a = ScalableImageSource::fromSvgFile(std::make_shared<const QFileInfo>("/tmp/x.svg"), reader);
    const auto b = ScalableImageSource::fromSvgFile(std::make_shared<const QFileInfo>("/tmp/x.svg"), reader);
    auto ra = cache.addReferenceV2(a);
    auto rb = cache.addReferenceV2(b);
    ASSERT_TRUE(waitFor(ra.pending) && waitFor(rb.pending));
    EXPECT_EQ(reads, 2);
    EXPECT_NE(ra.pending.result(), rb.pending.result());
}

// A failed load is still a counted entry, and removing more references than were added throws. The
// two messages tell the cases apart: a source with no entry, and an entry whose count is already
// zero.
TEST(PictureCache, FailuresAndUnbalancedReferences) {
    TempBundle assets({{"assets/bad.svg", "<svg><g"}});
    ScalableImageCache cache;
    // The first key fails because no such file exists, the second because its markup breaks off
    // inside a tag.
    for (const char* key : {"assets/missing.svg", "assets/bad.svg"}) {
        SCOPED_TRACE(key);
        const auto s = ScalableImageSource::fromSvg(*assets.bundle, key);
        auto r = cache.addReferenceV2(s);
        ASSERT_TRUE(waitFor(r.pending));
        // The future finishes normally as far as waiting goes; the stored exception comes out when
        // the result is asked for.
        EXPECT_ANY_THROW(r.pending.result());
        // The entry keeps the failure for every later reference.
        auto again = cache.addReferenceV2(s);
        // No picture is handed over for a failed entry, so a caller has to go through the future
        // and meets the error there.
        EXPECT_FALSE(again.picture);
        EXPECT_ANY_THROW(again.pending.result());
        // Both references are given back, the one taken after the failure included.
        cache.removeReference(s);
        cache.removeReference(s);
    }
    const auto unknown = ScalableImageSource::fromSvg(*assets.bundle, "assets/none.svg");
    try {
        cache.removeReference(unknown);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_TRUE(QString(e.what()).endsWith("Not in cache"));
    }
    // A cache that keeps unreferenced pictures still refuses a reference too many.
    ScalableImageCache keeping(4);
    // With room for four, the entry stays after its last reference goes, here even though its load
    // failed. That leaves an entry with a count of zero, which the default cache above never
    // holds.
    auto kept = ScalableImageSource::fromSvg(*assets.bundle, "assets/bad.svg");
    waitFor(keeping.addReferenceV2(kept).pending);
    keeping.removeReference(kept);
    EXPECT_TRUE(keeping.contains(kept));
    try {
        keeping.removeReference(kept);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Extra attempt to removeReference");
    }
}

// Loads without a cache. The error text carries the asset key as the caller gave it.
TEST(PictureCache, FromSvgAssetReadsTheResourceNames) {
    TempBundle assets({{"assets/a.svg", kSquare}});
    auto f = ScalableImage::fromSvgAsset(*assets.bundle, "assets/a.svg");
    ASSERT_TRUE(waitFor(f));
    EXPECT_EQ(f.result()->viewport(), QRectF(0, 0, 10, 10));
    auto missing = ScalableImage::fromSvgAsset(*assets.bundle, "assets/none.svg");
    ASSERT_TRUE(waitFor(missing));
    try {
        missing.result();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to load asset: assets/none.svg");
    }
}

// ------------------------------------------------------------------------------------------
// Embedded raster images

QString pngScene(QRgb colour) {
    // One flat colour, so stretching 2 by 2 pixels to 80 by 80 cannot change any value inside the
    // rectangle, whatever the interpolation. Equal colours also give equal encoded bytes.
    QImage px(2, 2, QImage::Format_ARGB32);
    px.fill(colour);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    px.save(&buf, "PNG");
    return QStringLiteral(
               R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg"
               R"svg(<image x="10" y="10" width="80" height="80" href="data:image/png;base64,%1"/></svg>)svg")
        .arg(QString::fromLatin1(png.toBase64()));
}

// Two documents parsed separately from the same text share one loader, which counts its users: the
// pixels are decoded for the first and dropped when the last lets go.
TEST(EmbeddedImages, DecodedOnceInTheBackgroundAndReleasedAtTheLastUnprepare) {
    const QString scene = pngScene(0xff00ff00);
    const auto first = ScalableImage::fromSvgString(scene, {});
    const auto second = ScalableImage::fromSvgString(scene, {}); // a rebuild of the same scene
    ASSERT_EQ(first->images().size(), 1u);
    const auto loader = first->images()[0]->loader();
    EXPECT_EQ(loader, second->images()[0]->loader());

    auto ready = first->prepareImages();
    auto ready2 = second->prepareImages();
    ASSERT_TRUE(waitFor(ready) && waitFor(ready2));
    EXPECT_EQ(loader->decodeCount(), 1);
    EXPECT_EQ(loader->preparedCount(), 2);
    // Stretched into its rectangle.
    const QImage img = render(first);
    EXPECT_EQ(at(img, 11, 11), 0xff00ff00u);
    EXPECT_EQ(at(img, 88, 88), 0xff00ff00u);
    EXPECT_EQ(at(img, 5, 5), 0u);

    first->unprepareImages();
    EXPECT_FALSE(loader->image().isNull()); // still shown by the second
    second->unprepareImages();
    EXPECT_TRUE(loader->image().isNull());
    try {
        // Both documents have already let go, so the shared count is zero and one more call is a
        // logic error.
        second->unprepareImages();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to unprepare() an image that was not prepare()d");
    }
}

// Two ways to end without pixels. If the last user leaves before the wait, the future still
// completes but the image is not kept. Undecodable bytes also complete normally, with a null
// image.
TEST(EmbeddedImages, UnpreparedDuringTheDecodeKeepsNothingAndBadBytesDrawNothing) {
    const auto si = ScalableImage::fromSvgString(pngScene(0xffff0000), {});
    auto ready = si->prepareImages();
    si->unprepareImages();
    ASSERT_TRUE(waitFor(ready));
    EXPECT_TRUE(si->images()[0]->loader()->image().isNull());

    auto broken = std::make_shared<SIImageLoader>(QByteArray("not an image"));
    ASSERT_TRUE(waitFor(broken->prepare()));
    EXPECT_TRUE(broken->image().isNull());
    // A failed decode still counts as prepared, so this call is accepted and balances the one
    // above.
    broken->unprepare();
}

// ------------------------------------------------------------------------------------------
// Hit tests

const char* kTwoBoxes = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">
  <rect id="left" x="10" y="10" width="20" height="20"/>
  <rect id="wide" x="20" y="10" width="60" height="20"/>
</svg>)svg";

// Hit points are given in the control's coordinates and mapped back through the transform of the
// last paint, then tested against the exported bounds in the picture's own coordinates.
TEST(ExportedIDLookup, HitsUseTheLastPaintAndExcludeRightAndBottomEdges) {
    const auto si = ScalableImage::fromSvgString(kTwoBoxes, {}, {"left", "wide"});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ExportedIDLookup lookup;
    EXPECT_TRUE(lookup.hits({15, 15}).isEmpty()); // nothing painted yet
    EXPECT_TRUE(lookup.exportedIDs().empty());

    // The control is twice the picture's size, with the picture centred in 200 by 200.
    lookup.painted(si, ScalingTransform({0, 0}, {200, 200}, BoxFit::contain, si->viewport()));
    struct Case {
        const char* name;
        QPointF at; // in the control, picture y offset 50
        QStringList ids;
    };
    // The scale is 2, the smaller of 200/100 and 200/50, and the 100 units of height left over put
    // 50 above the picture. So {50, 80} maps to (25, 15), inside both boxes, while {60, 80} maps
    // to (30, 15), exactly on the right edge of "left", which ends at 10 + 20.
    const std::vector<Case> cases = {
        {"left and top edges are in", {20, 70}, {"left"}},
        {"overlap, in drawing order", {50, 80}, {"left", "wide"}},
        {"right edge of left is out", {60, 80}, {"wide"}},
        {"bottom edge is out", {50, 110}, {}},
        {"just above the bottom edge", {50, 109.9}, {"left", "wide"}},
        {"letter-box band", {50, 20}, {}},
        {"not a number", {nan, 80}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookup.hits(c.at), c.ids);
    }
    ASSERT_EQ(lookup.exportedIDs().size(), 2u);
    // The bounds are those written in the document, not doubled by the paint's scale.
    EXPECT_EQ(lookup.exportedIDs()[1].bounds, QRectF(20, 10, 60, 20));
    EXPECT_EQ(lookup.transform()->toSICoordinate({200, 150}), QPointF(100, 50));
}

} // namespace
