// Every window of the workbench as a screen reader meets it: each text field is named by
// its label (as the label's buddy) or by its own control name, each drawing area by its
// control name, and each button and list has an object name that tests can find.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "platform/qt/canvaswidget.hpp"
#include "shell/gui/mainwindow.hpp"
#include "tests/support/workfolder.hpp"

namespace {

// "window/control", for the failure message.
QString place(const QWidget* control) {
  for (const QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget())
    if (!w->objectName().isEmpty()) return w->objectName() + "/" + control->objectName();
  return control->objectName();
}

// Buttons Qt adds itself: the sub-windows' title-bar buttons and the tab bars' scrollers.
bool ownButton(const QAbstractButton* button) {
  const QWidget* parent = button->parentWidget();
  return qobject_cast<const QToolButton*>(button) == nullptr && parent != nullptr &&
         qobject_cast<const QMdiSubWindow*>(parent) == nullptr &&
         qobject_cast<const QTabBar*>(parent) == nullptr;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

  WorkFolder folder_;

 private slots:
  void everyControlHasItsName() {
    velmor::shell::MainWindow window;
    window.startUp();
    QSet<const QWidget*> labelled;
    for (const QLabel* label : window.findChildren<QLabel*>())
      if (label->buddy() != nullptr) labelled.insert(label->buddy());

    QStringList faults;
    for (const QLineEdit* field : window.findChildren<QLineEdit*>()) {
      if (qobject_cast<const QComboBox*>(field->parentWidget()) != nullptr) continue;
      if (field->objectName().isEmpty())
        faults << "a text field without a name in " + place(field->parentWidget());
      else if (!labelled.contains(field) && field->accessibleName().isEmpty())
        faults << "text field " + place(field) + " has neither a label nor its own name";
    }
    for (const auto* area : window.findChildren<velmor::platform::CanvasWidget*>())
      if (area->accessibleName().isEmpty()) faults << "drawing area " + place(area);
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
      if (ownButton(button) && button->objectName().isEmpty())
        faults << "button \"" + button->text() + "\" in " + place(button->parentWidget());
    for (const QListWidget* list : window.findChildren<QListWidget*>())
      if (list->objectName().isEmpty()) faults << "a list in " + place(list->parentWidget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    // Every window took part: the labelled fields of the configuration, Cell and image
    // windows, the drawing areas of all of them.
    QVERIFY(labelled.size() > 40);
    QVERIFY(window.findChildren<velmor::platform::CanvasWidget*>().size() > 15);
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
