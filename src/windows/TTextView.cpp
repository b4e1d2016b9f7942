/*
 * Shows a text of unknown size in bounded time while keeping all of it for copying. SetText and
 * SetLines each fill their own store and empty the other, then hand Show at most one character
 * more than the limit, together with the whole size. FullText answers from the store while
 * FShowing holds, which lasts until the document changes.
 */
#include "windows/TTextView.h"

#include "common/TextFile.h"
#include "windows/PlainText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace od {

TTextView::TTextView(QWidget* aParent) : QPlainTextEdit(aParent) {
  // Whatever changes the box afterwards (clear(), the user's typing) ends what SetText showed.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { FShowing = false; });
}

void TTextView::SetText(const QString& aText) {
  FText = aText;
  FLines.clear();
  // Only the part shown is split into lines: the rest may be megabytes.
  Show(aText.left(kShownTextLimit + 1), aText.size());
}

void TTextView::SetLines(const QStringList& aLines) {
  FText.clear();
  FLines = aLines;
  qsizetype whole = 0;
  const QString start = JoinedStart(aLines, kShownTextLimit + 1, &whole);
  Show(start, whole);
}

void TTextView::Show(const QString& aStart, qsizetype aWholeSize) {
  FCut = aWholeSize > kShownTextLimit;
  const QString shown = SplitLines(ShownText(aStart, aWholeSize, kShownTextLimit)).join(u'\n');
  setWordWrapMode(HasLongWord(shown) ? QTextOption::WrapAnywhere
                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setPlainText(shown);
  // Set after setPlainText, whose contentsChanged has just cleared the flag through the
  // constructor's connection; set earlier, it would be lost.
  FShowing = true;
  moveCursor(QTextCursor::Start);
  ensureCursorVisible();
}

QString TTextView::FullText() const {
  if (!FShowing) return toPlainText();
  return FLines.isEmpty() ? FText : FLines.join(u'\n');
}

bool TTextView::isCut() const {
  return FShowing && FCut;
}

QMimeData* TTextView::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  // characterCount includes the closing paragraph separator: "abc" counts 4, and selecting
  // everything ends at 3.
  if (isCut() && cursor.selectionStart() == 0 &&
      cursor.selectionEnd() >= document()->characterCount() - 1) {
    auto* data = new QMimeData;
    data->setText(FullText());
    return data;
  }
  return QPlainTextEdit::createMimeDataFromSelection();
}

} // namespace od
