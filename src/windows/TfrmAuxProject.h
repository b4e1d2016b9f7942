#pragma once
// The project details window: the project's file name and folder, description and media
// extension, all its marks, its groups and all its point notes. It only shows what its owner
// (the project manager) gives it and emits what the user asked for: the play image, a double
// click (or Enter) on a mark, a group or a point note. Each group comes with its marks and each
// point note with its links, so that selecting one fills the list that depends on it
// ("Marcas do grupo", the links list) without asking the owner. ClearControls empties groups
// of lists before a refill. Closing it hides it, and the same window serves the next opening.
// "Exportar folha de estudo…" is its own: it has mmrk write the shown project's study sheet
// (windows/StudySheetExport.h) where the user chooses, and says how that went.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace od {

class TStringGrid;
class TStudySheetExport;
class TTextView;

class TfrmAuxProject : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAuxProject(QWidget* aParent = nullptr);

  // Empties the controls aControls names, compared without regard to letter case:
  //   "PROJECT", "PROJECTALL": the description and the extension label (empty);
  //   "MARKGROUPS" (with the groups' marks), "MARKGROUPITENS", "MARKMARKS": that one grid;
  //   "MARKALL": the groups, group-items and all-marks grids;
  //   "POINTNOTELINKS": the links grid; "POINTNOTEALL": the links grid, then the notes grid
  //   (with the notes' links).
  // Any other key empties nothing.
  void ClearControls(const QString& aControls);

  // Shows the project: aFullName is the path of the project file the user opened (never the
  // working copy): its file name goes to "Nome do projeto", its folder beside "Pasta". Then the
  // description (one line per entry) and the media extension.
  void ShowProject(const QString& aFullName, const QStringList& aText, const QString& aMediaExt);

  // A row of the all-marks list: columns 1 to 7.
  struct TMarkRow {
    int track = 0;
    QString name;
    int pointIni = 0; // milliseconds
    int pointFim = 0;
    QString timeIni;
    QString timeFim;
    QString duration;
  };
  // Writes aRow over the row whose name is aOldName (aRow's own name when aOldName is empty);
  // without such a row it takes the trailing empty row and one empty row follows it.
  void PutMark(const TMarkRow& aRow, const QString& aOldName = QString());
  // Refills the all-marks list with aRows in one step (row r holds aRows[r - 1]; one empty row
  // follows), as PutMark row after row into an emptied list would.
  void SetMarks(const QList<TMarkRow>& aRows);

  // What a point note's link leads to, as the links list names it.
  enum class TLinkKind { lkNone, lkUrl, lkFile, lkMark, lkFolder };
  // A row of the links list: columns 1 to 5, kind, "Sim" when it opens by itself, the name it
  // is shown with, the mark (mark links) and the target as the project holds it.
  struct TLinkRow {
    TLinkKind kind = TLinkKind::lkNone;
    bool autoOpen = false;
    QString name;
    QString markName;
    QString target;
  };

  // A row of the all-notes list: columns 1 to 5; its links fill the links list while the note
  // is the selected one.
  struct TPointNoteRow {
    QString name;
    int pointIni = 0; // milliseconds
    int pointFim = 0;
    QString timeIni;
    QString timeFim;
    QList<TLinkRow> links;
  };
  // As PutMark, for the all-notes list.
  void PutPointNote(const TPointNoteRow& aRow, const QString& aOldName = QString());
  // As SetMarks, for the all-notes list.
  void SetPointNotes(const QList<TPointNoteRow>& aRows);

  // A group; its marks (names, in play order) fill "Marcas do grupo" while it is selected.
  struct TGroupRow {
    bool isDefault = false;
    QString name;
    QStringList marks;
  };
  // Refills the groups list: row r (from 1) holds group r - 1, column 1 "Padrão" (in the
  // language in use) for the default group, column 2 its name; one empty row follows the last
  // group. "Marcas do grupo" is emptied until a group is selected.
  void SetGroups(const QList<TGroupRow>& aGroups);

  // Read access for the owner and for tests.
  QString ProjectFileName() const;
  QString ProjectFolder() const;
  QString ProjectText() const;
  QString MediaExt() const;
  const TStringGrid& GroupGrid() const;
  const TStringGrid& GroupItemGrid() const;
  const TStringGrid& MarkGrid() const;
  const TStringGrid& PointNoteGrid() const;
  const TStringGrid& LinkGrid() const;
  int PageIndex() const;

signals:
  // The play image was clicked.
  void PlayRequested();
  // A double click on a row of the all-marks list, or of "Marcas do grupo", that holds a name.
  void MarkActivated(const QString& aName);
  // A double click on a group's row: aIndex is the group's place in the list given to SetGroups.
  void GroupActivated(int aIndex);
  // A double click on a row of the all-notes list that holds a name.
  void PointNoteActivated(const QString& aName);
  // A study sheet asked for was written (or not), after its message was shown.
  void StudySheetFinished(bool aWritten);

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();
  void PlayClick();
  void StudySheetClick();
  void StudySheetWritten(bool aWritten, const QString& aOut, const QString& aSaid);
  void MarkDoubleClick();
  void NoteDoubleClick();
  void GroupDoubleClick();
  void GroupMarkDoubleClick();
  // The lists that depend on the selected group or note; the user's selection also brings
  // "Marcas do grupo" to the front.
  void ShowGroupMarks(int aRow);
  void ShowNoteLinks(int aRow);
  // Column 1 of the groups list, in the language in use.
  void PutDefaultMarks();

  // Pages and their holders.
  QTabWidget* FPages; // "Projetos", the marks and groups, the point notes
  QWidget* FProjectPage;
  QWidget* FProjectPanel; // holds the project page's fields
  QWidget* FMarksPage;
  QTabWidget* FMarkPages; // its one page, "Lista de marcas e grupos"
  QWidget* FGroupsPage;
  QWidget* FGroupPanel;       // holds the groups box, above the splitter's handle
  QGroupBox* FGroupBox;       // "Grupos"
  QSplitter* FGroupSplitter;  // the groups above, the mark lists below
  QTabWidget* FMarkListPages; // "Todas as marcas" and "Marcas do grupo"
  QWidget* FAllMarksPage;
  QWidget* FGroupMarksPage;
  QWidget* FNotesPage;
  QTabWidget* FNotePages; // its one page, the list of all point notes
  QWidget* FAllNotesPage;

  // The project page.
  QLabel* FFolderCaption; // "Pasta"
  QLabel* FProjectFolder;
  QLabel* FNameCaption;        // "Nome do projeto"
  QLabel* FDescriptionCaption; // "Descrição"
  QLineEdit* FProjectName;
  TTextView* FProjectText; // the project's description
  QLabel* FMediaExt;
  QToolButton* FPlayButton;
  QPushButton* FSheetButton; // "Exportar folha de estudo…"
  QPointer<QFileDialog> FSheetDialog;
  TStudySheetExport* FSheetExport;
  QString FProjectPath; // the shown project's file, absolute; empty for none

  // The lists.
  TStringGrid* FGroupList;
  TStringGrid* FMarkList;      // all marks
  TStringGrid* FGroupMarkList; // "Marcas do grupo": the selected group's marks
  TStringGrid* FNoteList;      // all point notes
  TStringGrid* FLinkList;      // the selected note's links

  // Where each name is in the all-marks and all-notes lists (its first row), so that a row is
  // found by name without reading the list; rebuilt from the list when stale.
  struct TRowIndex {
    QHash<QString, int> rows;
    bool stale = true;
  };
  int RowFor(TStringGrid* aGrid, int aCol, const QString& aKey, TRowIndex& aIndex);
  TRowIndex FMarkRows;
  TRowIndex FNoteRows;

  // What the dependent lists are filled from.
  QList<TGroupRow> FGroups;                   // in the groups list's order, row r = r - 1
  QHash<QString, QList<TLinkRow>> FNoteLinks; // by note name, as the notes list is keyed
  QString FShownNote;                         // whose links the links list holds
};

} // namespace od
