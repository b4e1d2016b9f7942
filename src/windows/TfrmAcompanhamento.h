#pragma once
// The follow-along panel: a narrow window beside the viewer. Its "Marcas" page lists the marks
// of the play list and shows the name and text of the mark being played; its "Notas" page shows
// the name, text and links of the last point note reached.
//
// The panel only shows what it is given and emits what the user asked for: a double click on a
// mark or a link, and the close. Its owner (the project manager) decides what they mean and
// releases the panel later (deleteLater); closing never deletes it. close() counts as the
// user's close (it writes the position and emits CloseRequested): an owner that ends the
// presentation itself hides or releases the panel instead.

#include "windows/WindowPosition.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTabWidget;

namespace od {

class TStringGrid;
class TTextView;

class TfrmAcompanhamento : public TPlacedWindow {
  Q_OBJECT
public:
  // A top-level window, placed where AcompanhaPos.ini says (else the screen's top left; its
  // owner lays it out then).
  explicit TfrmAcompanhamento(QWidget* aParent = nullptr);
  ~TfrmAcompanhamento() override;

  // Empties the lists aControls names, compared without regard to letter case:
  //   "POINTNOTELINKSACOMPANHA": the links list; "MARKSACOMPANHA": the mark list;
  //   "POINTNOTEALLACOMPANHA": both. Any other key empties nothing.
  void ClearControls(const QString& aControls);

  // Fills the mark list with the play list: row r (from 1) holds aNames[r - 1], and one empty
  // row follows the last name.
  void SetPlayList(const QStringList& aNames);

  // Shows the rows whose name is one of aNames as seen (played to their end): a check mark
  // before the name and the name dimmed (the texts stay as they are). Kept for the play lists
  // set later, until set again.
  void SetSeenMarks(const QStringList& aNames);
  // Whether mark row aRow (from 1) shows as seen.
  bool isRowSeen(int aRow) const;

  // Brings the "Marcas" page to the front, scrolls the first row whose name equals aName
  // exactly to the top of the list (the selection does not move; no such row, no scrolling),
  // and shows the name and the lines of aText (both cut as windows/PlainText.h says).
  void ShowMark(const QString& aName, const QString& aText);
  // The same for a text given as its lines (a mark's own), not joined past what is shown.
  void ShowMark(const QString& aName, const QStringList& aLines);
  // Highlights play-list entry aIndex (0-based; its row is aIndex + 1) as the one played and
  // scrolls it into view.
  void SetCurrentEntry(int aIndex);

  // Brings the "Notas" page to the front and shows the note's name and the lines of aText (cut
  // as above).
  void ShowPointNote(const QString& aName, const QString& aText);
  void ShowPointNote(const QString& aName, const QStringList& aLines);

  struct TLinkRow {
    bool autoOpen;
    QString name;
  };
  // Fills the links list: row r (from 1) holds link r - 1, column 0 "Auto" for a link that
  // opens by itself, column 1 its display name; one empty row follows the last link.
  void SetLinks(const QList<TLinkRow>& aLinks);

  // Read access for the owner and for tests: what the panel shows.
  const TStringGrid& MarkGrid() const;
  const TStringGrid& LinkGrid() const;
  int PageIndex() const;
  QString MarkName() const;
  QString MarkText() const;
  QString PointNoteName() const;
  QString PointNoteText() const;

  // The designed size.
  QSize sizeHint() const override;

signals:
  // A double click (or Enter) on mark row aRow (from 1) that holds a name.
  void MarkRowActivated(int aRow);
  // A double click (or Enter) on a link row that holds a display name.
  void LinkActivated(const QString& aDisplayName);
  // Space, wherever the focus is in the panel: pause or resume.
  void PauseRequested();
  // The user closed the panel; its position has been written (or the failure reported).
  void CloseRequested();

protected:
  void closeEvent(QCloseEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();
  // What ShowMark does but for the text.
  void ShowMarkName(const QString& aName);
  void MarkDoubleClick();
  // Shows the rows of the mark list as FSeenMarks says.
  void ShowSeenRows();
  void LinkDoubleClick();

  QWidget* FContent;  // holds the pages
  QTabWidget* FPages; // "Marcas" and "Notas"
  QWidget* FMarksPage;
  TStringGrid* FMarkList;  // the play list
  QWidget* FMarkNamePanel; // holds the name of the mark being played
  QLabel* FMarkName;
  TTextView* FMarkText;
  QWidget* FNotesPage;
  QWidget* FNoteNamePanel; // holds the name of the last point note reached
  QLabel* FNoteName;
  TTextView* FNoteText;
  TStringGrid* FLinkList; // that note's links
  // The names of the marks seen, and the check mark their rows show.
  QStringList FSeenMarks;
  QIcon FSeenIcon;
};

} // namespace od
