// A host thread cancelled (pthread_cancel) while it is inside a replace
// run: the run goes on to its end, every file old or new and told so, and
// the cancel takes effect at the thread's first cancellation point after
// the call. Acted on inside, it would unwind through the engine's
// catch-alls, which end the process ("exception not rethrown").
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string>

#include "lease_break_fixture.h"
#include "support/process_tree.h"

namespace tenvik::testing {
namespace {

// The host thread's call and what became of it.
struct HostThread {
  Channel inside;     // it holds its first lease
  Channel cancelled;  // the cancel was sent
  std::atomic<bool> told{false};
  int32_t answer = -1;
  bool returned = false;
  bool went_on = false;  // past a cancellation point after the call

  static void* Run(void* self) {
    auto& host = *static_cast<HostThread*>(self);
    host.answer = LeaseBreakTest::Replace();
    host.returned = true;
    ::pthread_testcancel();
    host.went_on = true;
    return nullptr;
  }
  // On the host thread, inside the call: a cancellation point but for the
  // engine.
  void WaitToBeCancelled() {
    if (told.exchange(true)) return;
    inside.Send(0);
    cancelled.Receive();
  }
};

class CancelledHostThread : public LeaseBreakTest {};

TEST_F(CancelledHostThread, EndsItsCallAndIsCancelledAfterIt) {
  const std::string found = RunProcessTree([this] {
    AwaitEnd(Fork([this] {
               HostThread host;
               const auto call = [&host] {
                 pthread_t thread;
                 if (::pthread_create(&thread, nullptr, &HostThread::Run, &host) != 0) return -1;
                 if (host.inside.Receive() == 0) ::pthread_cancel(thread);
                 host.cancelled.Send(0);
                 void* ended = nullptr;
                 ::pthread_join(thread, &ended);
                 if (!host.returned) Note("the host's thread", "the call never returned");
                 if (ended != PTHREAD_CANCELED || host.went_on) {
                   Note("the host's thread", "it was not cancelled after the call");
                 }
                 return host.answer;
               };
               Note("the host", RunBreakingEveryLease(
                                    0, [&host] { host.WaitToBeCancelled(); }, call));
             }),
             "the host");
  });
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace tenvik::testing
