#pragma once

// Waits for a task in a test, for result types that have no empty state (QCoro::waitFor
// needs one).
#include <QCoro/QCoroTask>
#include <optional>

template <typename T>
T chekaty(QCoro::Task<T> task) {
    std::optional<T> out;
    auto vykonaty = [&]() -> QCoro::Task<void> { out.emplace(co_await task); };
    QCoro::waitFor(vykonaty());
    return std::move(*out);
}
