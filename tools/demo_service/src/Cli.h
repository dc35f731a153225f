#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tovika::demo {

/// The command line of tovika-demo-service:
///   serve       --data-dir D --content C [--port N] [--catalog DIR]
///   add-account --data-dir D --login L [--collections 101,9001] [--catalog DIR]  (password on stdin)
///   homework    --data-dir D --login L --task 9001tt5 [--marker 1]            (marker 0 removes it)
///   marks       --data-dir D --login L
/// --data-dir holds the SQLite database; --catalog the data files (collections.json,
/// accounts.json), by default the ones in the source tree.
class Cli {
public:
    /// Runs one command; returns the process exit status.
    static int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

    /// The database file inside a data directory.
    static std::string databaseName() { return "tovika-demo.sqlite"; }
};

} // namespace tovika::demo
