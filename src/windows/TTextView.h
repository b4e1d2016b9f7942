#pragma once
// A box that shows a text from a project or the network (a mark's or a note's text, a project's
// description, what is new in an update), as plain text and in bounded time: the text is cut
// at kShownTextLimit characters, saying so, and a text with a word longer than kLongWordLimit
// characters wraps anywhere (windows/PlainText.h). The whole text stays with the box: copying
// the whole box copies the whole text.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QMimeData;

namespace od {

class TTextView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TTextView(QWidget* aParent = nullptr);

  // Shows the lines of aText (CR LF, LF or CR end a line; a line end at the very end starts no
  // further line), cut as above, from the top.
  void SetText(const QString& aText);
  // SetText(aLines.join('\n')), without joining the lines that are not shown.
  void SetLines(const QStringList& aLines);
  // The text last given to SetText (or SetLines), whole, while the box still shows it; else
  // what it shows.
  QString FullText() const;
  // Whether the box shows less than the text given.
  bool isCut() const;

protected:
  // A selection of everything the box shows gives the whole text when the box shows it cut.
  QMimeData* createMimeDataFromSelection() const override;

private:
  // Shows the start of a text (all of it, or more than kShownTextLimit characters of it) whose
  // whole size is aWholeSize.
  void Show(const QString& aStart, qsizetype aWholeSize);

  QString FText;         // as given to SetText
  QStringList FLines;    // as given to SetLines
  bool FCut = false;     // FText is longer than what is shown
  bool FShowing = false; // the box shows what SetText put there, unchanged since
};

} // namespace od
