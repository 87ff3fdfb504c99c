#pragma once

#include <QCoro/QCoroTask>

#include <cstddef>
#include <deque>
#include <utility>

namespace orvane::link {

// How many requests of one operation are under way at once: as many as the network layer
// keeps connections to one host. A request left waiting in its queue past the client's
// reach bound is taken for an unreachable daemon, so starting thousands at once would fail
// a large library.
inline constexpr std::size_t kRequestsUnderWay = 6;

// Starts request 0 to count - 1 (start(i) makes request i), a few under way at a time, and
// hands each answer to take in the order the requests were started. Once take answers
// false, nothing more starts and the requests under way are only waited for.
template <typename Answer, typename Start, typename Take>
QCoro::Task<> fewAtATime(std::size_t count, Start start, Take take) {
    std::deque<QCoro::Task<Answer>> underWay;
    std::size_t next = 0;
    bool goOn = true;
    for (;;) {
        while (goOn && underWay.size() < kRequestsUnderWay && next < count) underWay.push_back(start(next++));
        if (underWay.empty()) co_return;
        Answer answer = co_await underWay.front();
        underWay.pop_front();
        if (goOn) goOn = take(std::move(answer));
    }
}

}  // namespace orvane::link
