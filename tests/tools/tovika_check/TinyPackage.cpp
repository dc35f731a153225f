// TinyPackage: the small base package the checker tests break.
#include "TinyPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Tests edit this text by searching it, spacing included, for example for the opening of task 2,
// so reformatting it can turn their changes into nothing. Each path starts with a slash and needs
// a file written by the constructor; task 1 names its animation in "audio_ukr" and has no "html".
const char* kZmist = R"~({
  "exit_button_coordinates": "1276,10",
  "button_exit": "/storage/img/vyhid.svg",
  "topics": [{
    "name": "tema_1", "title": "Test", "topic_icon": "/storage/img/tema_1.svg", "topic_audiofile": "t1",
    "tasks": [
      {"id": 1, "number": 1, "master_template_name": "Shablon_0_anim", "task_audiofile": "",
       "variants": [{"variant_number": "1", "audio_ukr": "/anim/a.html", "variant_audiofile": ""}]},
      {"id": 2, "number": 2, "master_template_name": "Shablon_1_vubor_pravilnogo", "task_audiofile": "",
       "variants": [{"variant_number": "1", "html": "/html_file/vybir.svg", "variant_audiofile": ""}]},
      {"id": 3, "number": 3, "master_template_name": "Shablon_3_multitach", "task_audiofile": "z3",
       "variants": [{"variant_number": "1", "html": "/html_file/dotyky.svg", "variant_audiofile": ""}]},
      {"id": 4, "number": 4, "master_template_name": "Shablon_2_drag_and_drop", "task_audiofile": "",
       "variants": [{"variant_number": "1", "html": "/html_file/sort.svg", "variant_audiofile": ""}]},
      {"id": 5, "number": 5, "master_template_name": "Shablon_5_drag_and_drop", "task_audiofile": "",
       "variants": [{"variant_number": "1", "html": "/html_file/ryad.svg", "variant_audiofile": "", "scenario": "move"}]}
    ]}]
})~";

// A macro because the compiler joins only adjacent literals; a constant pointer could not be put
// in front of the scene text.
#define SVG_HEAD R"~(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)~"

// The right object names its own sound, o_right, which the constructor has to supply. The closing
// tag must stay the only one in the text: tests insert their additions in front of it.
const char* kVybir = SVG_HEAD R"~(
<g id="right" data-active="true" data-correct="true" data-correctsound="o_right"><g class="l_right"><rect x="100" y="100" width="200" height="200" fill="#e00"/></g></g>
<g id="wrong" data-active="true"><g class="l_wrong"><rect x="500" y="100" width="200" height="200" fill="#00e"/></g></g>
<g class="under_obj"><g class="l_right"><circle cx="200" cy="200" r="30" fill="#0e0"/></g></g>
</svg>)~";

// Objects a and b are both correct and share group 1 with the end object, while c can be tapped
// but isn't correct. SVG paints in document order, so each under_obj circle stands before the
// object it belongs to and lies beneath it.
const char* kDotyky = SVG_HEAD R"~(
<g class="under_obj"><g class="l_a"><circle cx="200" cy="200" r="120" fill="#ff0"/></g></g>
<g id="a" class="object" data-active="true" data-correct="true" data-group_id="1"><g class="l_a"><rect x="100" y="100" width="200" height="200" fill="#e00"/></g></g>
<g class="under_obj"><g class="l_b"><circle cx="600" cy="200" r="120" fill="#ff0"/></g></g>
<g id="b" class="object" data-active="true" data-correct="true" data-group_id="1"><g class="l_b"><rect x="500" y="100" width="200" height="200" fill="#e00"/></g></g>
<g id="c" data-active="true"><g class="l_c"><rect x="900" y="100" width="200" height="200" fill="#00e"/></g></g>
<g id="kinets" data-obj_type="end" data-group_id="1"><g><rect x="100" y="500" width="400" height="100" fill="#0e0"/></g></g>
</svg>)~";

// The field covers x 200 to 500 and y 400 to 600, and the end object at 300,500 lies within it.
// Piece m_1 shares their group 1; m_2, in group 2, has no field of its own. The field's fill is
// fully transparent, so it takes up room without being seen.
const char* kSort = SVG_HEAD R"~(
<g id="kinets_1" data-obj_type="end" data-group_id="1"><g transform="translate(300,500)"><g><g><circle r="20" fill="#e00"/></g></g></g></g>
<g id="pole" data-obj_type="field" data-group_id="1"><g transform="translate(200,400)"><rect x="0" y="0" width="300" height="200" fill="#fff" fill-opacity="0"/></g></g>
<g id="m_1" data-obj_type="start" data-active="true" data-correct="true" data-group_id="1"><g transform="translate(800,200)"><g><g><circle r="50" fill="#e00"/></g></g></g></g>
<g id="m_2" data-obj_type="start" data-active="true" data-group_id="2"><g transform="translate(1000,200)"><g><g><circle r="50" fill="#0e0"/></g></g></g></g>
</svg>)~";

// Two pieces, each with a field of its own group 300 units straight above it: k_x goes from
// 200,500 to 200,200. The start position is given twice, in data-start_trans and in the inner
// group's transform, and the two agree.
const char* kRyad = SVG_HEAD R"~(
<g id="pole_1" data-obj_type="field" data-group_id="x"><g transform="translate(200,200)"><rect x="-80" y="-80" width="160" height="160" fill="#fff" fill-opacity="0"/></g></g>
<g id="pole_2" data-obj_type="field" data-group_id="y"><g transform="translate(500,200)"><rect x="-80" y="-80" width="160" height="160" fill="#fff" fill-opacity="0"/></g></g>
<g id="k_x" data-obj_type="start" data-active="true" data-correct="true" data-group_id="x" data-start_trans="translate(200,500)"><g transform="translate(200,500)"><g><g><circle r="60" fill="#e00"/></g></g></g></g>
<g id="k_y" data-obj_type="start" data-active="true" data-correct="true" data-group_id="y" data-start_trans="translate(500,500)"><g transform="translate(500,500)"><g><g><rect x="-60" y="-60" width="120" height="120" fill="#00e"/></g></g></g></g>
<g id="perevirka" data-obj_type="end" data-active="true"><g transform="translate(1000,200)"><g><g><circle r="50" fill="#0e0"/></g></g></g></g>
</svg>)~";

// Each object's id appears in its selector, in its keyframes' name and on its element, and must
// match in all three. The first fades in during the first two of its four seconds and then moves
// 100 to the right; the second has equal frames and stands still.
const char* kAnim = R"~(<html><head><style>
#ch_1_a>div{animation:el_id_label_allch_1_a 4s linear 0s 1 normal both}
@keyframes el_id_label_allch_1_a {
0% {transform:matrix(1,0,0,1,0,0);opacity:0;}
50% {transform:matrix(1,0,0,1,0,0);opacity:1;}
100% {transform:matrix(1,0,0,1,100,0);opacity:1;}
}
#ch_2_b>div{animation:el_id_label_allch_2_b 4s linear 0s 1 normal both}
@keyframes el_id_label_allch_2_b {
0% {transform:matrix(1,0,0,1,0,0);opacity:1;}
100% {transform:matrix(1,0,0,1,0,0);opacity:1;}
}
</style></head><body><div id="stage">
<div class="object" id="ch_1_a" style="transform-origin:50% 50%;transform:matrix(1,0,0,1,100,100);"><div class="el"><svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">
<circle cx="40" cy="40" r="30" fill="#e00"/>
</svg></div></div>
<div class="object" id="ch_2_b" style="transform-origin:0% 0%;transform:matrix(1,0,0,1,300,100);"><div class="el"><svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">
<rect x="10" y="10" width="60" height="60" fill="#00e"/>
</svg></div></div>
</div></body></html>
)~";

const char* kKartynka =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80"><circle cx="40" cy="40" r="30" fill="#e00"/></svg>)~";

} // namespace

// Writes a complete package, so a test changes only what it is about. A file newly named in kZmist
// or in a scene has to be added here too, or every test built on this package starts from a broken
// one.
TinyPackage::TinyPackage() {
    write(QStringLiteral("tutorialu.json"), kZmist);
    write(QStringLiteral("html_file/vybir.svg"), kVybir);
    write(QStringLiteral("html_file/dotyky.svg"), kDotyky);
    write(QStringLiteral("html_file/sort.svg"), kSort);
    write(QStringLiteral("html_file/ryad.svg"), kRyad);
    write(QStringLiteral("anim/a.html"), kAnim);
    write(QStringLiteral("storage/img/vyhid.svg"), kKartynka);
    write(QStringLiteral("storage/img/tema_1.svg"), kKartynka);
    // What the sounds say is not the checker's business, but that they are MP3 is: one silent
    // frame (MPEG-1 layer III, 128 kbit/s, 44.1 kHz) each.
    const QByteArray frame = QByteArray::fromHex("fffb9064") + QByteArray(413, '\0');
    // t1 and z3 are named in tutorialu.json and o_right in the choice scene; the first three are
    // named in neither and are played by fixed names. Names in the package leave out the
    // "_ukr.mp3" that the files carry.
    for (const char* sound : {"01_bad", "02_good", "03_happy", "t1", "z3", "o_right"})
        write(QStringLiteral("storage/audio/%1_ukr.mp3").arg(QLatin1String(sound)), frame);
}

// Takes a path relative to the package, without the leading slash used inside tutorialu.json.
// Missing folders are created and an existing file is replaced whole, which is how tests swap in
// broken content. A failed assertion ends this call only, not the calling test.
void TinyPackage::write(const QString& file, const QByteArray& bytes) {
    const QString path = dir_.filePath(file);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Removing a file that isn't there fails the test, so a mistyped name can't pass for a package
// with a file taken away.
void TinyPackage::remove(const QString& file) {
    ASSERT_TRUE(QFile::remove(dir_.filePath(file))) << file.toStdString();
}

// Changes the first occurrence only. The file is read and written back as UTF-8, so this is for
// text; bytes that aren't valid UTF-8 would not survive.
void TinyPackage::replace(const QString& file, const QString& what, const QString& with) {
    QFile f(dir_.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    // Closed before write() opens the same path again and truncates it.
    f.close();
    const auto at = text.indexOf(what);
    // indexOf gives -1 when the text isn't found. Failing here, before anything is written, keeps
    // a test from going on with a package it believes it has broken.
    ASSERT_GE(at, 0) << what.toStdString() << " is not in " << file.toStdString();
    text.replace(at, what.size(), with);
    write(file, text.toUtf8());
}
