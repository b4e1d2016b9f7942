// Shows each window with sample content and saves a picture of it, to check the looks under a
// real X server (scripts/screenshots.sh runs it under Xvfb). Not a test: nothing is compared.
#include "windows/TLanguages.h"
#include "windows/TPictureView.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace od {

namespace {
void Save(QWidget& aWindow, const QString& aFolder, const QString& aName) {
  aWindow.show();
  if (!QTest::qWaitForWindowExposed(&aWindow)) std::fprintf(stderr, "window not exposed\n");
  QTest::qWait(300);
  const QString path = QDir(aFolder).filePath(aName + ".png");
  aWindow.grab().save(path);
  std::printf("%s\n", qPrintable(path));
}

void FillAux(TfrmAuxProject& aForm) {
  aForm.ShowProject("/home/aluno/Aulas/Aula 1@Resumo.mmrk",
                    {"Resumo da primeira aula: introdução, exemplos e exercícios.",
                     "Os trechos marcados seguem a ordem da apresentação."},
                    "mp4");
  const TfrmAuxProject::TMarkRow marks[] = {
      {1, "Abertura", 0, 15000, "00:00:00", "00:00:15", "00:00:15"},
      {1, "Introdução ao tema", 15000, 92500, "00:00:15", "00:01:32", "00:01:17"},
      {1, "Primeiro exemplo", 92500, 240000, "00:01:32", "00:04:00", "00:02:27"},
      {2, "Exercícios resolvidos", 240000, 1805000, "00:04:00", "00:30:05", "00:26:05"},
      {2, "Encerramento", 1805000, 1860000, "00:30:05", "00:31:00", "00:00:55"},
  };
  for (const auto& mark : marks)
    aForm.PutMark(mark);
  aForm.SetGroups({{true, "Resumo", {"Abertura", "Introdução ao tema", "Encerramento"}},
                   {false, "Exercícios", {"Primeiro exemplo", "Exercícios resolvidos"}}});
  using TKind = TfrmAuxProject::TLinkKind;
  aForm.PutPointNote({"Ver os slides",
                      60000,
                      75000,
                      "00:01:00",
                      "00:01:15",
                      {{TKind::lkFolder, true, "Slides da aula", "", "Slides"},
                       {TKind::lkUrl, false, "Site da disciplina", "", "https://example.org/"},
                       {TKind::lkMark, false, "Revisão", "Revisão", "Aula 2@Resumo.mmrk"}}});
  aForm.PutPointNote({"Leitura complementar", 300000, 310000, "00:05:00", "00:05:10", {}});
  // A group and a note selected, as a user leaves them.
  aForm.findChild<TStringGrid*>("jvstrngrdMarkGroupGroups")->SetRow(2);
  aForm.findChild<TStringGrid*>("jvstrngrdPointNoteALL")->SetRow(1);
}

void FillPanel(TfrmAcompanhamento& aPanel) {
  aPanel.SetPlayList({"Abertura", "Introdução ao tema", "Primeiro exemplo",
                      "Segundo exemplo: casos com nomes longos que não cabem numa linha",
                      "Exercícios resolvidos", "Perguntas da turma", "Revisão", "Encerramento"});
  aPanel.ShowPointNote("Ver os slides da aula",
                       "Os slides desta parte mostram os diagramas do exemplo.\n"
                       "Abra a pasta para acompanhar a explicação.");
  aPanel.SetLinks(
      {{false, "Site da disciplina"}, {true, "Slides da aula"}, {false, "Aula 2@Resumo: Revisão"}});
  aPanel.ShowMark("Introdução ao tema", "Apresentação do tema da aula e dos objetivos.\n"
                                        "Veja como os conceitos se ligam aos exemplos que seguem.\n"
                                        "Anote as dúvidas para a parte das perguntas.");
}

void MakePictures(const QString& aFolder) {
  const QSize sizes[] = {QSize(1600, 1000), QSize(600, 900), QSize(800, 800)};
  const QColor colors[][2] = {{QColor("#1d3557"), QColor("#a8dadc")},
                              {QColor("#6a994e"), QColor("#f2e8cf")},
                              {QColor("#9d0208"), QColor("#ffba08")}};
  for (int i = 0; i < 3; ++i) {
    QImage picture(sizes[i], QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, sizes[i].width(), sizes[i].height());
    gradient.setColorAt(0, colors[i][0]);
    gradient.setColorAt(1, colors[i][1]);
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(sizes[i].height() / 6);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString("Slide %1").arg(i + 1));
    painter.end();
    picture.save(
        QDir(aFolder).filePath(QString("slide%1.%2").arg(i + 1).arg(i == 1 ? "png" : "jpg")));
  }
}
} // namespace

} // namespace od

using namespace od;

// windows_shots [folder [language index]]: 0 Portuguese (the default), 1 English.
int main(int argc, char** argv) {
  // The panel reads and writes its place in the configuration folder: keep the user's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  TLanguages::SetFolder(OD_LANGS_DIR);
  if (argc > 2 && !TLanguages::Select(QString::fromLocal8Bit(argv[2]).toInt()))
    std::fprintf(stderr, "language %s not selected\n", argv[2]);
  QApplication::processEvents();

  TfrmAcompanhamento panel;
  FillPanel(panel);
  Save(panel, out, "panel-marks");
  panel.ShowPointNote(panel.PointNoteName(), panel.PointNoteText());
  Save(panel, out, "panel-notes");
  panel.hide();

  TfrmAuxProject aux;
  FillAux(aux);
  auto* pages = aux.findChild<QTabWidget*>("pgcEdit");
  for (int page = 0; page < 3; ++page) {
    pages->setCurrentIndex(page);
    Save(aux, out, QString("aux-project-%1").arg(page + 1));
  }
  pages->setCurrentIndex(1);
  aux.findChild<QTabWidget*>("pgcMarkGroupItens")->setCurrentIndex(1);
  Save(aux, out, "aux-project-2b");
  aux.hide();

  QTemporaryDir pictures;
  MakePictures(pictures.path());
  TfrmSlideView slides;
  slides.SetiCaption(pictures.path());
  slides.SetiFolder(pictures.path());
  (void)QTest::qWaitFor([&] { return !slides.isLoading(); }, 5000);
  Save(slides, out, "slide-view-1");
  QTest::mouseClick(slides.findChild<QToolButton*>("jvImgNext"), Qt::LeftButton);
  (void)QTest::qWaitFor([&] { return !slides.isLoading(); }, 5000);
  Save(slides, out, "slide-view-2");
  return 0;
}
