#pragma once
// The follow-along panel: a narrow window beside the viewer. Its "Marcas" page lists the
// entries of the play list (a TPlayListModel it shares with the track bar: row r is entry r - 1,
// shown current and seen as the model says) and shows the name and text of the mark being
// played; its "Notas" page shows the name, text and links of the last point note reached.
//
// The panel only shows what it is given and emits what the user asked for: a double click on a
// mark or a link, and the close. Its owner (the project manager) decides what they mean and
// releases the panel later (deleteLater); closing never deletes it. close() counts as the
// user's close (it writes the position and emits CloseRequested): an owner that ends the
// presentation itself hides or releases the panel instead.

#include "windows/WindowPosition.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTabWidget;

namespace od {

class TNoticeBox;
class TPlayListModel;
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

  // The play list the mark list shows, from now on; none: a list of the panel's own. The mark
  // list follows it: row r (from 1) holds entry r - 1's text, and one empty row follows the
  // last; the current entry's row is selected and scrolled to the top; a seen entry's row shows
  // a check mark before the text and the text dimmed. aModel is not owned.
  void SetPlayListModel(TPlayListModel* aModel);
  TPlayListModel* PlayList() const;
  // Fills the list the panel shows with entries of those texts (naming no mark).
  void SetPlayList(const QStringList& aNames);
  // Whether mark row aRow (from 1) shows as seen.
  bool isRowSeen(int aRow) const;

  // Brings the "Marcas" page to the front and shows the name and the lines of aText (both cut
  // as windows/PlainText.h says). The list stays where it is: the current entry moves it.
  void ShowMark(const QString& aName, const QString& aText);
  // The same for a text given as its lines (a mark's own), not joined past what is shown.
  void ShowMark(const QString& aName, const QStringList& aLines);

  // Brings the "Notas" page to the front and shows the note's name and the lines of aText (cut
  // as above); both are announced to assistive technology (windows/Accessibility.h).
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
  // A double click (or Enter) on a link row that holds a display name: link aIndex (0-based;
  // its row is aIndex + 1).
  void LinkActivated(int aIndex);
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
  // The rows of the mark list, their looks, the current row, as the play list says.
  void FillMarkRows();
  void ShowSeenRows();
  void ShowCurrentEntry(int aIndex);
  void LinkDoubleClick();

  QWidget* FContent;  // holds the pages
  QTabWidget* FPages; // "Marcas" and "Notas"
  QWidget* FMarksPage;
  TStringGrid* FMarkList;  // the play list
  QWidget* FMarkNamePanel; // holds the name of the mark being played
  QLabel* FMarkName;
  TTextView* FMarkText;
  QWidget* FNotesPage;
  TNoticeBox* FNoteNamePanel; // holds the name of the last point note reached, and tells it
  QLabel* FNoteName;
  TTextView* FNoteText;
  TStringGrid* FLinkList; // that note's links
  // The play list shown: the shared one, else FOwnPlayList.
  TPlayListModel* FOwnPlayList;
  QPointer<TPlayListModel> FPlayList;
  // The check mark a seen entry's row shows.
  QIcon FSeenIcon;
};

} // namespace od
