/*
 * Checks the exit question and the about text without a window. The scripted dialogs replay queued
 * answers in order and record each dialog shown, so the text and buttons can be checked.
 */
#include "shell/mainmenu.hpp"

#include <gtest/gtest.h>

#include "platform/scripted/scripted.hpp"

namespace velmor::shell {
namespace {

TEST(ExitQuestion, OkEndsCancelKeeps) {
  platform::ScriptedDialogs dialogs;
  dialogs.answer(platform::Answer::Cancel);
  dialogs.answer(platform::Answer::Ok);
  // The first queued answer, Cancel, gives false; the second, Ok, gives true. Each call consumes
  // one answer.
  EXPECT_FALSE(confirmExit(dialogs));
  EXPECT_TRUE(confirmExit(dialogs));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, " Exit Now ?");
  EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::OkCancel);
}

TEST(AboutBox, Layout) {
  EXPECT_EQ(aboutText(),
            "Developed by: \n\nThe Velmor developers\n\nMail to:\n\n"
            "' velmor@example.invalid '    or    ' velmor-developers@example.invalid '");
}

}  // namespace
}  // namespace velmor::shell
