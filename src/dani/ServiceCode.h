#pragma once

#include <QString>
#include <cstdint>

/// The status codes ("PRIZNAK") with which the service refuses a request, as far as the
/// application acts on them.
enum class ServiceCode : std::uint8_t {
    WrongCredentials, ///< "1": wrong login or password, also a password changed since sign-in
    MalformedReport,  ///< "2": the service could not read a mark report
    NoUsableAnswer,   ///< "4": made on the device: the service was not reached and nothing was cached
    UnusableAnswer,   ///< "unusable": made on the device: the service answered with something that is
                      ///< not a catalogue (a page, broken JSON) and nothing was cached
    Other,            ///< any other code, passed on unchanged
};

/// A refusal: its code and the code's text as the service sent it ("1", "4", "17"...).
struct ServiceStatus {
    ServiceCode code = ServiceCode::Other;
    QString text;

    static ServiceStatus fromText(const QString& text) {
        if (text == QStringLiteral("1")) return {ServiceCode::WrongCredentials, text};
        if (text == QStringLiteral("2")) return {ServiceCode::MalformedReport, text};
        if (text == QStringLiteral("4")) return {ServiceCode::NoUsableAnswer, text};
        if (text == QStringLiteral("unusable")) return {ServiceCode::UnusableAnswer, text};
        return {ServiceCode::Other, text};
    }
    static ServiceStatus noUsableAnswer() { return fromText(QStringLiteral("4")); }
    static ServiceStatus unusableAnswer() { return fromText(QStringLiteral("unusable")); }
    bool operator==(const ServiceStatus&) const = default;
};
