#pragma once
// Text that comes from a project, a file name or the network is shown as it stands, never as
// Qt rich text: in a rich text an <img> is loaded from a local file (<img src="/dev/zero">
// reads until memory runs out; a picture at a pipe blocks the UI thread for good). A label
// that shows such text gets setTextFormat(Qt::PlainText); tooltips and window titles, which
// have no text format, go through these helpers.

#include <QString>
#include <QStringList>

class QWidget;

namespace od {

// How much of such a text is laid out. Qt lays out a line that has no place to break in a time
// that grows with the square of its length (a million characters without a space: over a
// minute), and even ordinary text costs about a microsecond a character to lay out, while a
// project may hold 64 MB. What is shown is cut where stated here, and says so; the whole text
// stays where the window keeps it (copying a text box whole copies it whole).
//
// A name (of a mark, a note, a link, a track, a media extension) wherever it is shown, a list
// cell, a menu entry, a window title: 300 characters, more than a line shows. A label that
// wraps a name is laid out again whenever the window's layout changes.
constexpr qsizetype kShownNameLimit = 300;
// One message in a box, a tooltip, a line over the video (these may hold a path, up to 4,096
// bytes on Linux): 2,000 characters.
constexpr qsizetype kShownLineLimit = 2000;
// A text in a box that scrolls (a mark's or a note's text, a description, what is new): 50,000
// characters, some twenty pages.
constexpr qsizetype kShownTextLimit = 50000;
// A text that does not scroll, over the video (a point note in full screen): 5,000
// characters, more than a screen holds.
constexpr qsizetype kShownPageLimit = 5000;
// A tooltip: at most 40 lines.
constexpr qsizetype kShownTipLines = 40;
// A word longer than this (a run without a space) makes a text box wrap anywhere, not only
// between words: Qt looks for the end of the word on every line it wraps.
constexpr qsizetype kLongWordLimit = 2000;

// aText, or its first aLimit characters and "…" when it is longer; a character outside the
// Basic Multilingual Plane is never split.
QString ShownLine(const QString& aText, qsizetype aLimit = kShownLineLimit);
// ShownLine(aText, kShownNameLimit).
QString ShownName(const QString& aText);

// aText, or its first aLimit characters, "…" and a line in the user's language saying how
// many characters more are not shown.
QString ShownText(const QString& aText, qsizetype aLimit = kShownTextLimit);
// What ShownText(aText, aLimit) gives, from aStart, the start of aText (all of it, or more than
// aLimit characters of it), and the size of the whole aText.
QString ShownText(const QString& aStart, qsizetype aWholeSize, qsizetype aLimit);

// The start of aLines joined with line ends: all of it, or its first aCount characters; in
// *aWholeSize the size of the whole join. The lines past the start are not joined (a project's
// text may be megabytes).
QString JoinedStart(const QStringList& aLines, qsizetype aCount, qsizetype* aWholeSize);

// Whether aText holds a run of more than aLimit characters without a space or a line end.
bool HasLongWord(const QString& aText, qsizetype aLimit = kLongWordLimit);

// aText as a tooltip that Qt shows literally. Qt shows a tooltip as rich text whenever
// Qt::mightBeRichText says so, so the text is given as rich text on purpose: escaped, in a
// paragraph that keeps its spaces and line ends. An empty text stays empty (no tooltip). Cut
// to kShownLineLimit characters and kShownTipLines lines, with "…".
QString PlainToolTip(const QString& aText);

// aText as a window title that Qt shows as it stands: Qt takes "[*]" in a title for the mark
// of unsaved changes and drops it, so each one is doubled, which Qt shows as one "[*]". Cut to
// kShownNameLimit characters, with "…".
QString PlainWindowTitle(const QString& aText);

// Every QLabel under aRoot (aRoot included) shows its text as plain text; for windows whose
// labels never hold rich text of their own. Labels made later are not reached.
void MakeLabelsPlain(QWidget* aRoot);

} // namespace od
