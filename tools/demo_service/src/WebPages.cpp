/*
 * Produces the service's few web pages as complete HTML strings. page() compares the path with the
 * fixed addresses and passes a title and a body to wrap(), which adds the shared head, style and
 * footer. Nothing is stored between calls, so each call builds its page anew.
 */
#include "WebPages.h"

namespace tovika::demo {
namespace {

// The title appears twice, in the head and as the heading. Title and body are inserted as they
// are, so both must already be valid HTML, with characters such as & and < escaped by the caller.
std::string wrap(std::string_view title, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += title;
    html += " · Tovika</title>\n"
            "<style>body{font-family:sans-serif;max-width:40em;margin:3em auto;line-height:1.5;color:#123}"
            "code{background:#eef;padding:0 .3em}</style>\n</head>\n<body>\n<h1>";
    html += title;
    html += "</h1>\n";
    html += body;
    html += "\n<p><a href=\"/\">Tovika</a> · <a href=\"/contact/\">Підтримка / Support</a></p>\n</body>\n</html>\n";
    return html;
}

// Shown on three of the pages. The text only displays the login and password, so it has to be kept
// in step with the account the service really holds.
constexpr std::string_view demoAccount =
    "<p>Демонстраційний обліковий запис / demo account: логін <code>pupil</code>, пароль <code>tovika</code>.</p>";

} // namespace

// The match is exact: "/contact/" is found, while "/contact" or a path with a query string gives
// none, so the caller has to strip the query first. The shared account text is turned into a
// std::string because a literal and a string_view cannot be joined with +; the temporary lasts
// until wrap() has copied it.
std::optional<std::string> WebPages::page(std::string_view path) {
    if (path == "/")
        return wrap("Tovika: демонстраційний сервіс",
                    "<p>Це локальний демонстраційний сервіс застосунку Tovika. Він видає каталог збірок, "
                    "зберігає оцінки й домашні завдання та роздає пакети ігор.</p>\n"
                    "<p>This is the local demo service of the Tovika app: it serves the catalogue, keeps marks "
                    "and homework, and hands out the game packages.</p>\n" +
                        std::string(demoAccount));
    if (path == "/auth/pupil.php")
        return wrap("Реєстрація учня / Pupil registration",
                    "<p>Демонстраційний сервіс не реєструє облікові записи через сайт. Новий запис додає команда "
                    "(пароль читається зі стандартного вводу):</p>\n"
                    "<p><code>tovika-demo-service add-account --data-dir DIR --login LOGIN</code></p>\n"
                    "<p>The demo service does not register accounts on the web; the command above adds one "
                    "(it reads the password from standard input).</p>\n" +
                        std::string(demoAccount));
    // The advice given here holds only while adding an existing login again replaces its password.
    if (path == "/auth/forgot.php")
        return wrap("Відновлення пароля / Forgotten password",
                    "<p>Справжній сервіс надіслав би лист для зміни пароля. Демонстраційний сервіс листів не "
                    "надсилає; щоб задати новий пароль, додайте обліковий запис з тим самим логіном ще раз.</p>\n"
                    "<p>The real service would send a reset e-mail. The demo service sends none: add the account "
                    "again with the same login to set a new password.</p>\n" +
                        std::string(demoAccount));
    // The demo account is left out here, as the page concerns sign-in by phone number.
    if (path == "/auth/lifecell.php")
        return wrap("Вхід за номером телефону / Mobile number sign-in",
                    "<p>Облікові записи, що входять за номером мобільного телефону, відновлюють пароль у "
                    "оператора. У демонстраційному сервісі таких записів немає.</p>\n"
                    "<p>Accounts that sign in with a mobile number recover their password through the operator. "
                    "The demo service has no such accounts.</p>");
    if (path == "/contact/")
        return wrap("Підтримка / Support",
                    "<p>Питання щодо демонстраційного сервісу — до розробників проєкту Tovika, через систему "
                    "завдань проєкту.</p>\n"
                    "<p>Questions about the demo service go to the Tovika developers through the project's "
                    "issue tracker.</p>");
    return std::nullopt;
}

std::string WebPages::notFound() {
    return wrap("404", "<p>Сторінку не знайдено. / Page not found.</p>");
}

} // namespace tovika::demo
