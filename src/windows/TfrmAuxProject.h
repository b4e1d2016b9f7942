#pragma once
// The project details window: the project's name, description and media extension, all its
// marks, its groups and all its point notes. It only shows what its owner (the project manager)
// gives it and emits what the user asked for: the play image, a double click on a mark or a
// point note. ClearControls empties groups of lists before a refill. Closing it hides it, and
// the same window serves the next opening.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace od {

class TStringGrid;

class TfrmAuxProject : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAuxProject(QWidget* aParent = nullptr);

  // Empties the controls aControls names, compared without regard to letter case:
  //   "PROJECT", "PROJECTALL": the description and the extension label (back to ".EXT");
  //   "MARKGROUPS", "MARKGROUPITENS", "MARKMARKS": that one grid;
  //   "MARKALL": the groups, group-items and all-marks grids;
  //   "POINTNOTELINKS": the links grid; "POINTNOTEALL": the links grid, then the notes grid.
  // Any other key empties nothing.
  void ClearControls(const QString& aControls);

  // Shows the project: the working copy's file name, the description (one line per entry) and
  // the media extension.
  void ShowProject(const QString& aFileName, const QStringList& aText, const QString& aMediaExt);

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

  // A row of the all-notes list: columns 1 to 5.
  struct TPointNoteRow {
    QString name;
    int pointIni = 0; // milliseconds
    int pointFim = 0;
    QString timeIni;
    QString timeFim;
  };
  // As PutMark, for the all-notes list.
  void PutPointNote(const TPointNoteRow& aRow, const QString& aOldName = QString());

  struct TGroupRow {
    bool isDefault = false;
    QString name;
  };
  // Refills the groups list: row r (from 1) holds group r - 1, column 1 "Padrão" for the
  // default group, column 2 its name; one empty row follows the last group.
  void SetGroups(const QList<TGroupRow>& aGroups);

  // Read access for the owner and for tests.
  QString ProjectFileName() const;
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
  // A double click on a row of the all-marks list that holds a name.
  void MarkActivated(const QString& aName);
  // A double click on a row of the all-notes list that holds a name.
  void PointNoteActivated(const QString& aName);

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();
  void jvImgProjectPlayClick();
  void jvstrngrdMarkMarksDblClick();
  void jvstrngrdPointNoteALLDblClick();

  // Pages and their holders.
  QTabWidget* pgcEdit;
  QWidget* ts2;
  QWidget* pnl6;
  QWidget* tsMarcasEGrupos;
  QTabWidget* pgcMarcasEGrupos;
  QWidget* tsGrupos;
  QWidget* pnl11;
  QGroupBox* grp1;
  QSplitter* jvspltr3;
  QTabWidget* pgcMarkGroupItens;
  QWidget* tsMarcasTodas;
  QWidget* tsMarcasDoGrupo;
  QWidget* tsPointNote;
  QTabWidget* pgcPointNote;
  QWidget* tsPointNoteAll;

  // The project page.
  QLabel* lblPastaDoProjeto;
  QLabel* lbl1;
  QLabel* lbl2;
  QLineEdit* edtProjectName;
  QPlainTextEdit* mmoProjectText;
  QLabel* lblProjectMidiaExt;
  QToolButton* jvImgProjectPlay;

  // The lists.
  TStringGrid* jvstrngrdMarkGroupGroups;
  TStringGrid* jvstrngrdMarkMarks;
  TStringGrid* jvstrngrdMarkGroupItens;
  TStringGrid* jvstrngrdPointNoteALL;
  TStringGrid* jvstrngrdPointNoteLinks;
};

} // namespace od
