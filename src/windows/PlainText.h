#pragma once
// Text that comes from a project, a file name or the network is shown as it stands, never as
// Qt rich text: in a rich text an <img> is loaded from a local file (<img src="/dev/zero">
// reads until memory runs out; a picture at a pipe blocks the UI thread for good). A label
// that shows such text gets setTextFormat(Qt::PlainText); tooltips and window titles, which
// have no text format, go through these helpers.

#include <QString>

class QWidget;

namespace od {

// aText as a tooltip that Qt shows literally. Qt shows a tooltip as rich text whenever
// Qt::mightBeRichText says so, so the text is given as rich text on purpose: escaped, in a
// paragraph that keeps its spaces and line ends. An empty text stays empty (no tooltip).
QString PlainToolTip(const QString& aText);

// aText as a window title that Qt shows as it stands: Qt takes "[*]" in a title for the mark
// of unsaved changes and drops it, so each one is doubled, which Qt shows as one "[*]".
QString PlainWindowTitle(const QString& aText);

// Every QLabel under aRoot (aRoot included) shows its text as plain text; for windows whose
// labels never hold rich text of their own. Labels made later are not reached.
void MakeLabelsPlain(QWidget* aRoot);

} // namespace od
