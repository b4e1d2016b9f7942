#pragma once
// The project details window: the project's name, description and media extension, all its
// marks, its groups and all its point notes. It only displays what the project manager writes
// into its controls; ClearControls empties groups of them before a refill. Closing it hides it,
// and the same window serves the next opening.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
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

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();
};
