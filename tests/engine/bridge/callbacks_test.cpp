/*
 * Tests the bridge's calls to the host, whose arrivals the EngineTest fixture's host() records:
 * the status-text cut at 1023 characters, skipping of empty text and of unregistered callbacks,
 * Prompt2's arguments, behaviour after Terminate and after a null callback record, and UTF-8 to
 * UTF-16 conversion with replacement characters.
 */
#include "bridge/callbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "api/exports.h"
#include "support/engine_fixture.h"
#include "text/utf16.h"

namespace tenvik {
namespace {

using testing::EngineTest;
using testing::ToUtf8;

class CallbackTest : public EngineTest {};

TEST_F(CallbackTest, StatusTextOfTenTwentyThreeCharactersArrivesWhole) {
  const std::string text(1023, 'x');
  bridge::ShowInfo(text);
  ASSERT_EQ(host().infos.size(), 1u);
  EXPECT_EQ(host().infos[0].size(), 1023u);
}

TEST_F(CallbackTest, LongerTextIsCutAndStillTerminated) {
  bridge::ShowInfo(std::string(5000, 'y'));
  ASSERT_EQ(host().infos.size(), 1u);
  // 5000 bytes arrive as their first 1023, which the string comparison shows are terminated.
  EXPECT_EQ(host().infos[0], std::u16string(1023, u'y'));
}

TEST_F(CallbackTest, EmptyTextIsNotSent) {
  bridge::ShowInfo("");
  EXPECT_TRUE(host().infos.empty());
  // Called directly, cb_lng_str answers -1 for empty text.
  EXPECT_EQ(bridge::cb_lng_str(testing::HostRecorder::Callbacks().cbShowInfo, ""), -1);
}

TEST_F(CallbackTest, UnregisteredCallbacksAreSkipped) {
  // A value-initialized record leaves every callback null, so each bridge call skips its host call
  // and returns 0.
  const EngineCallbacks none{};
  api::SetCallBacks(&none);
  bridge::ShowInfo("hello");
  EXPECT_EQ(bridge::interr(), 0);
  ProgressRecord record{};
  EXPECT_EQ(bridge::report(&record), 0);
  EXPECT_TRUE(host().infos.empty());
}

TEST_F(CallbackTest, PromptTwoCarriesPathAndMode) {
  host().prompt2_answers = {3};
  // Prompt2 returns the answer queued in the host, here 3.
  EXPECT_EQ(bridge::Prompt2("/tmp/a b.txt", 2), 3);
  ASSERT_EQ(host().prompts2.size(), 1u);
  EXPECT_EQ(ToUtf8(host().prompts2[0].first), "/tmp/a b.txt");
  EXPECT_EQ(host().prompts2[0].second, 2);
}

TEST_F(CallbackTest, NoTextBufferAfterTerminate) {
  api::Terminate();
  bridge::ShowInfo("hello");
  EXPECT_TRUE(host().infos.empty());
  // Brings the engine back up after this test's Terminate.
  api::Initialize();
}

TEST_F(CallbackTest, NullRecordIsRefusedWithARecord) {
  api::SetCallBacks(nullptr);
  EXPECT_NE(ErrorLogText().find("  message  : Pointer structure not initialised\r\n"
                                "  context  : Setting callback pointers\r\n"
                                "  module   : Main\r\n"
                                "  routine  : SetCallBacks\r\n"),
            std::string::npos);
  bridge::ShowInfo("still registered");
  // The null record is refused, so the callbacks registered earlier still receive text.
  EXPECT_EQ(host().infos.size(), 1u);
}

struct Utf16Case {
  std::string bytes;
  std::u16string expected;
};

// Invalid bytes become U+FFFD: a lone lead byte gives one replacement, and a surrogate encoding
// gives one per byte.
TEST(Utf8ToUtf16, ConvertsAndReplacesInvalidBytes) {
  const Utf16Case cases[] = {
      {"plain", u"plain"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b", u"a\uFFFD" u"b"},
      {"\xC3", u"\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
  };
  for (const Utf16Case& c : cases) {
    char16_t out[64];
    Utf8ToUtf16(c.bytes, out, 64);
    EXPECT_EQ(std::u16string(out), c.expected) << c.bytes;
  }
}

TEST(Utf8ToUtf16, NeverSplitsAPairAtTheCut) {
  // Four units hold three characters plus the terminator. The return value counts the units
  // written, here 2.
  char16_t out[4];
  // "ab" then a character that needs a pair: only 3 units fit, the pair does not.
  EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x98\x80", out, 4), 2u);
  EXPECT_EQ(std::u16string(out), u"ab");
}

}  // namespace
}  // namespace tenvik
