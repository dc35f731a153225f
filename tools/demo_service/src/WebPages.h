#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovika::demo {

/// The plain web pages that the app opens in the browser: the service's front page,
/// registration, the two password help pages and support.
class WebPages {
public:
    /// The page's HTML (UTF-8) for a path the service serves, or none.
    static std::optional<std::string> page(std::string_view path);
    /// A short page for a path that does not exist.
    static std::string notFound();
};

} // namespace tovika::demo
