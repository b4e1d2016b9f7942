#pragma once
// The viewer's keys, as a table over the picture (F1 and ?, the context menu), made from the
// viewer's one command table (ViewerCommands.h) in the interface's language: each key with what
// it does, the keys that work only while the resume bar shows apart, and the commands that are
// in the menu alone. It is an ordinary child of the video area, laid over the video surface
// (which is our own widget) in the middle, and follows the area's size.
//
// It never takes the keyboard: the viewer's keys (F1, ?, Esc to close it) go on working while
// it shows. Every text is plain text. Everything here runs on the UI thread.

#include <QFrame>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace od {

class TKeyHelp : public QFrame {
  Q_OBJECT
public:
  // aVideoArea: the widget it stands over, and its parent.
  explicit TKeyHelp(QWidget* aVideoArea);

  // Shows it over the middle of the video area, or hides it.
  void Toggle();
  // The table's rows as shown: "key\tline", the section titles as they are; for tests and the
  // screen reader's name.
  QStringList Rows() const;

signals:
  // Shown or hidden, however it was.
  void VisibilityChanged(bool aShown);

protected:
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;

private:
  // Fills the table in the interface's language.
  void Fill();
  // Takes its place over the middle of the video area: as large as its rows, no larger than
  // the area less a margin (the rest scrolls).
  void Place();

  QLabel* FTitle;
  QLabel* FFooter;
  QScrollArea* FScroll;
  QWidget* FTable;
  QGridLayout* FGrid;
};

} // namespace od
