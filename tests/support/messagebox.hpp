// Answers the next modal message box of a test with one of its buttons and keeps its text,
// so that code which asks the user runs on through the real box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

inline void answerWhenShown(std::shared_ptr<QString> text, QMessageBox::StandardButton button,
                            int tries) {
  QTimer::singleShot(tries == 0 ? 0 : 10, [text, button, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      if (tries < 500) answerWhenShown(text, button, tries + 1);
      return;
    }
    *text = box->text();
    box->button(button)->click();
  });
}

// Returns the text the box showed, filled once it has been answered.
inline std::shared_ptr<QString> answerNextMessage(QMessageBox::StandardButton button) {
  auto text = std::make_shared<QString>();
  answerWhenShown(text, button, 0);
  return text;
}
