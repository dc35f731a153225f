#include "core/NextSignal.h"

#include <QCoro/QCoroTask>
#include <QtTest>

namespace {

class Bell : public QObject {
    Q_OBJECT
signals:
    void rang(int which);
};

// Waits for the bell with `which`, then says so.
QCoro::Task<void> waitFor(Bell* bell, int which, QList<int>* heard) {
    const auto rang = co_await NextSignal(bell, &Bell::rang, [which](int w) { return w == which; });
    heard->append(rang ? std::get<0>(*rang) : -1);
}

// A bare coroutine whose frame the test destroys while it waits.
struct Handle {
    struct promise_type {
        Handle get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Handle waitThenMark(Bell* bell, bool* resumed) {
    co_await NextSignal(bell, &Bell::rang);
    *resumed = true;
}

} // namespace

class TestNextSignal : public QObject {
    Q_OBJECT
private slots:
    // Two emissions before the loop turns, each waking a different waiter: every waiter is
    // resumed once, and none through what the other one left queued.
    void testBurstsWakeEachWaiterOnce() {
        Bell bell;
        QList<int> heard;
        auto first = waitFor(&bell, 1, &heard);
        auto second = waitFor(&bell, 2, &heard);
        emit bell.rang(2);
        emit bell.rang(1);
        emit bell.rang(1);
        QVERIFY(heard.isEmpty()); // resumed from the loop, never inside the emission
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(QSet<int>(heard.begin(), heard.end()), (QSet<int>{1, 2}));
        QTest::qWait(20);
        QCOMPARE(heard.size(), 2);
    }

    // A sender destroyed while waited for wakes the waiter with nothing; a time limit does too.
    void testSenderGoneOrTimeUp() {
        QList<int> heard;
        auto* bell = new Bell;
        auto task = waitFor(bell, 1, &heard);
        delete bell;
        QTRY_COMPARE(heard, QList<int>{-1});

        Bell quiet;
        std::optional<std::tuple<int>> got{std::tuple<int>(7)};
        auto timed = [&]() -> QCoro::Task<void> {
            got = co_await NextSignal(&quiet, &Bell::rang, {}, std::chrono::milliseconds(30));
        }();
        QTRY_VERIFY(!got.has_value());
    }

    // A coroutine destroyed after the signal came but before its resume ran leaves nothing
    // queued that could jump into the freed frame.
    void testDestroyedWhileTheResumeIsQueued() {
        Bell bell;
        bool resumed = false;
        Handle waiting = waitThenMark(&bell, &resumed);
        emit bell.rang(3);
        waiting.handle.destroy();
        QTest::qWait(20);
        QVERIFY(!resumed);
    }
};

QTEST_GUILESS_MAIN(TestNextSignal)
#include "NextSignalTest.moc"
