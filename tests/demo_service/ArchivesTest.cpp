// Package archives, covers and web pages as the app fetches them.
#include "DemoServiceFixture.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on every platform. A file that can't be opened reads
    // as an empty string, not as an error, so callers comparing contents must allow for that.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the app's installer writes for a scene entry: the bytes from the first "s" on,
// with "<" in front and the last 6 bytes dropped.
std::string unwrapScene(const std::string& entry) {
    // With "<div><svg/></div>" the first "s" is at index 6 of 17 bytes, so 17 - 6 - 6 = 5 bytes,
    // "svg/>", are kept and the result is "<svg/>".
    const auto s = entry.find('s');
    // Fewer than 6 bytes after the "s" would make the unsigned length below wrap round to a huge
    // count, and substr would then return the whole tail. The marker text makes the comparison
    // fail readably instead.
    if (s == std::string::npos || entry.size() - s < 6) return "<not a wrapped scene>";
    return "<" + entry.substr(s, entry.size() - s - 6);
}

/// Entry name to content for every file entry; directory entries are listed with a
/// trailing "/" and no content.
std::map<std::string, std::string> unpack(const std::string& archive) {
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: the bytes stay the caller's, and archive must
    // outlive the open zip handle.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        // zip_open_from_source takes over the source only when it succeeds, so after a failed open
        // it has to be freed here.
        if (source) zip_source_free(source);
        // This failure doesn't stop the test by itself. The caller gets an empty map and goes on
        // to its own checks.
        ADD_FAILURE() << "not a zip archive: " << zip_error_strerror(&error);
        return entries;
    }
    const auto count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // The buffer takes the uncompressed size from the entry's record, and the read below must
        // fill exactly that much. A directory entry has size 0 and ends up with an empty string.
        std::string data(stat.size, '\0');
        if (zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0)) {
            EXPECT_EQ(zip_fread(file, data.data(), data.size()), static_cast<zip_int64_t>(data.size())) << name;
            zip_fclose(file);
        }
        entries[name] = data;
    }
    zip_close(zip);
    return entries;
}

// The names of a collection's spoken sounds (content/<code>/sounds.tsv): the build makes
// them into storage/audio/<name>_ukr.mp3, so they have no source file of their own.
std::set<std::string> spokenSounds(const fs::path& list) {
    std::set<std::string> names;
    std::ifstream in(list);
    // A collection without a list gives an empty set, since the stream never opens. Blank lines
    // and lines starting with "#" are skipped. The name ends at the first tab, so "hi", a tab and
    // more text gives materials/storage/audio/hi_ukr.mp3; a line with no tab is taken whole.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert("materials/storage/audio/" + line.substr(0, line.find('\t')) + "_ukr.mp3");
    return names;
}

int taskCount(const std::string& content) {
    int count = 0;
    const auto doc = nlohmann::json::parse(content);
    // Topics with 3 and 4 tasks give 7. A missing "topics" or "tasks" key throws, which fails the
    // test rather than counting as zero.
    for (const auto& topic : doc.at("topics")) count += static_cast<int>(topic.at("tasks").size());
    return count;
}

} // namespace

class Archives : public DemoServiceFixture {};

TEST_F(Archives, EveryCatalogueArchiveUnpacksToItsSourcesAsTheInstallerWritesThem) {
    const auto catalogue = signIn("pupil", "tovika");
    ASSERT_TRUE(catalogue.is_object());
    const std::map<std::string, fs::path> sources = {
        {"101", fs::path(TOVIKA_SOURCE_DIR) / "content/101/materials"},
        {"201", fs::path(TOVIKA_SOURCE_DIR) / "content/201/materials"},
        {"202", fs::path(TOVIKA_SOURCE_DIR) / "content/202/materials"},
        {"9001", fs::path(TOVIKA_REF1_DIR) / "materials"},
    };
    int checked = 0;
    for (const auto& [code, materials] : sources) {
        // A code missing from the catalogue is passed over here without a failure; the count of
        // checked archives at the end catches it.
        if (!catalogue.contains(code)) continue;
        SCOPED_TRACE(code);
        ++checked;
        // The app downloads PATH + code + ".zip" with the address's own host and port.
        const std::string url = catalogue.at("PATH").get<std::string>() + code + ".zip";
        // rfind with position 0 is a prefix test. It must hold before the next line cuts the base
        // address off by length alone.
        ASSERT_EQ(url.rfind(baseUrl(), 0), 0u) << url;
        auto res = client().Get(url.substr(baseUrl().size()));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/zip");
        EXPECT_EQ(res->body, readFile(contentDir() / (code + ".zip")));

        const auto entries = unpack(res->body);
        // The list lies beside the materials folder, not in it, so it is no source file that the
        // archive would have to contain.
        const auto spoken = spokenSounds(materials.parent_path() / "sounds.tsv");
        std::size_t files = 0;
        for (const auto& [name, data] : entries) {
            SCOPED_TRACE(name);
            // The prefix is 10 characters long, which is why substr(10) below turns
            // "materials/html_file/a.svg" into "html_file/a.svg".
            ASSERT_EQ(name.rfind("materials/", 0), 0u) << "every entry lies under materials/";
            if (name.back() == '/') {
                // The folder of the spoken sounds is made with them.
                if (name == "materials/storage/audio/" && !spoken.empty()) continue;
                EXPECT_TRUE(fs::is_directory(materials / name.substr(10)));
                continue;
            }
            if (spoken.count(name)) {
                // Spoken at build time: an MP3 stream (frames begin with 0xFF, or an ID3 tag).
                EXPECT_TRUE(data.rfind("ID3", 0) == 0 ||
                            (!data.empty() && static_cast<unsigned char>(data[0]) == 0xff));
                continue;
            }
            // Only entries with a source file are counted; folders and spoken sounds have left the
            // loop body by now.
            ++files;
            const std::string original = readFile(materials / name.substr(10));
            if (name.find("html_file") != std::string::npos)
                EXPECT_EQ(unwrapScene(data), original);
            else
                EXPECT_EQ(data, original);
        }
        std::size_t sourceFiles = 0;
        for (const auto& item : fs::recursive_directory_iterator(materials))
            sourceFiles += item.is_regular_file() ? 1 : 0;
        // The loop above goes through the archive's entries, so it can't notice a source that was
        // never packed. It also lets through an empty entry with no source, because readFile gives
        // an empty string for both. Comparing the counts covers these two cases.
        EXPECT_EQ(files, sourceFiles) << "no source file is left out";
        ASSERT_TRUE(entries.count("materials/tutorialu.json"));
        // The catalogue holds TASK_COUNT as a string, so the number is converted before comparing.
        EXPECT_EQ(std::to_string(taskCount(entries.at("materials/tutorialu.json"))),
                  catalogue.at(code).at("TASK_COUNT"));
    }
    // Package 9001 is expected only when the reference package has been built, hence 4 or 3.
    EXPECT_EQ(checked, referenceBuilt() ? 4 : 3);
}

TEST_F(Archives, ServesCoversPagesAndNothingOutsideItsContent) {
    const auto catalogue = signIn("pupil", "tovika");
    ASSERT_TRUE(catalogue.is_object());
    std::vector<std::string> covers = {"/upload/iblock/9ca/math_1g_1p.png"};
    // The catalogue mixes collections with plain values such as the PATH string. contains() is
    // simply false for a value that is no object, so those are skipped.
    for (const auto& [key, value] : catalogue.items())
        if (value.contains("PICTURES"))
            covers.push_back(value.at("PICTURES").get<std::string>().substr(baseUrl().size()));
    for (const auto& path : covers) {
        SCOPED_TRACE(path);
        auto res = client().Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const bool png = res->body.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
        const bool svg = res->body.find("<svg") != std::string::npos;
        EXPECT_TRUE(png || svg);
        // The expected type follows from the bytes received, not from the path's extension.
        EXPECT_EQ(res->get_header_value("Content-Type"), png ? "image/png" : "image/svg+xml");
    }

    struct Case {
        std::string path;
        int status;
        // Null means the content type isn't checked for that path.
        const char* contentType;
    };
    // The 302 for "/contact" is seen only as long as the client doesn't follow redirects.
    // "/packages/101.ZIP" differs from an existing archive by letter case alone and must still be
    // refused.
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/auth/pupil.php", 200, "text/html; charset=utf-8"},
        {"/auth/forgot.php?forgot_password=yes", 200, "text/html; charset=utf-8"},
        {"/auth/lifecell.php", 200, "text/html; charset=utf-8"},
        {"/contact/", 200, "text/html; charset=utf-8"},
        {"/contact", 302, nullptr},
        {"/nothing.php", 404, "text/html; charset=utf-8"},
        {"/packages/999999.zip", 404, nullptr},
        {"/packages/101.ZIP", 404, "text/html; charset=utf-8"},
        {"/packages/..%2F..%2Fetc%2Fpasswd", 404, "text/html; charset=utf-8"},
        {"/packages/../tools/demo_service/data/accounts.json", 404, nullptr},
        {"/covers/999999.png", 404, nullptr},
        {"/covers/../101.zip", 404, nullptr},
        {"/api3/books.php/../../packages/101.zip", 404, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = client().Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.contentType) {
            EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType);
        }
        if (c.status == 200) {
            EXPECT_NE(res->body.find("<title>"), std::string::npos);
        }
        // This runs for every reply, the 404 pages included, and looks for the key with its quotes
        // as it would stand in JSON.
        EXPECT_EQ(res->body.find("\"hash\""), std::string::npos) << "no account data leaks";
    }
}
