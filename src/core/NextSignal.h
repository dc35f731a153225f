// NextSignal: a coroutine waits for one emission of a signal that it accepts.
//
// QCoro's own signal awaiter resumes through a queued call that captures the awaiter, and a
// queued call already posted still runs after its connection is cut. When the signal fires
// twice before the loop turns (two dialogs closed at once, two turns of the secure store
// ended), the second call resumes a coroutine that has moved on or ended: a jump through
// freed memory. Here the resume is posted to a small object owned by the awaiter, so a
// coroutine that is gone takes its pending resume along, and only the first accepted
// emission ever schedules one.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace detail {

/// The part of the awaiter that does not depend on the signal: its context object, the
/// time limit and the resume.
class NextSignalBase {
public:
    NextSignalBase() = default;
    // The coroutine machinery may move the awaiter before it waits; never after, since a
    // waiting awaiter is referred to by its connections.
    NextSignalBase(NextSignalBase&& other) noexcept { Q_ASSERT(!other.context_); }
    NextSignalBase(const NextSignalBase&) = delete;
    NextSignalBase& operator=(const NextSignalBase&) = delete;
    ~NextSignalBase() {
        if (!context_) return;
        // A coroutine destroyed while it waits must not be resumed by what is still queued.
        QObject::disconnect(connection_);
        QObject::disconnect(destroyedConnection_);
        if (timer_) timer_->stop();
        QCoreApplication::removePostedEvents(context_.get(), QEvent::MetaCall);
    }

protected:
    /// Schedules the resume once; later calls are ignored.
    void finish() {
        if (finished_ || !context_) return;
        finished_ = true;
        if (timer_) timer_->stop();
        QObject::disconnect(connection_);
        QObject::disconnect(destroyedConnection_);
        QMetaObject::invokeMethod(
            context_.get(), [h = handle_] { h.resume(); }, Qt::QueuedConnection);
    }
    void start(std::coroutine_handle<> handle, std::chrono::milliseconds limit) {
        handle_ = handle;
        context_.reset(new QObject);
        if (limit.count() > 0) {
            timer_ = new QTimer(context_.get());
            timer_->setSingleShot(true);
            QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { finish(); });
            timer_->start(limit);
        }
    }

    // Deleted later, not at once: the context is most often released from inside its own
    // posted call.
    struct Later {
        void operator()(QObject* o) const { o->deleteLater(); }
    };
    std::unique_ptr<QObject, Later> context_;
    QTimer* timer_ = nullptr; // a child of the context
    std::coroutine_handle<> handle_;
    QMetaObject::Connection connection_;
    QMetaObject::Connection destroyedConnection_;
    bool finished_ = false;
};

} // namespace detail

/// Awaitable: the arguments of the first emission of `signal` that `accept` takes, or
/// nothing when the sender is destroyed first or `limit` (if not zero) passes.
template <typename Sender, typename... Args>
class NextSignal : public detail::NextSignalBase {
public:
    using Values = std::tuple<std::decay_t<Args>...>;
    using Accept = std::function<bool(const std::decay_t<Args>&...)>;

    NextSignal(Sender* sender, void (Sender::*signal)(Args...), Accept accept = {},
               std::chrono::milliseconds limit = std::chrono::milliseconds(0))
        : sender_(sender), signal_(signal), accept_(std::move(accept)), limit_(limit) {}

    bool await_ready() const noexcept { return sender_.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        start(handle, limit_);
        connection_ = QObject::connect(sender_.data(), signal_, context_.get(), [this](Args... args) {
            if (finished_ || (accept_ && !accept_(args...))) return;
            values_.emplace(args...);
            finish();
        });
        destroyedConnection_ =
            QObject::connect(sender_.data(), &QObject::destroyed, context_.get(), [this] { finish(); });
    }
    std::optional<Values> await_resume() { return std::move(values_); }

private:
    QPointer<Sender> sender_;
    void (Sender::*signal_)(Args...);
    Accept accept_;
    std::chrono::milliseconds limit_;
    std::optional<Values> values_;
};
