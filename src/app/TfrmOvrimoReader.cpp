#include "app/TfrmOvrimoReader.h"

#include "app/Deployment.h"
#include "app/FileAssociation.h"
#include "app/TFrameTop.h"
#include "app/TMarqueeLabel.h"
#include "app/TPublicityView.h"
#include "common/AppPath.h"
#include "common/ErrorLog.h"
#include "common/Shell.h"
#include "common/TextUtils.h"
#include "common/VersionInfo.h"
#include "marks/MarkProject.h"
#include "playback/TPasLibVlcPlayer.h"
#include "script/TManager.h"
#include "update/UpdateWizard.h"
#include "windows/DesignScale.h"
#include "windows/TLanguages.h"
#include "windows/WindowLayout.h"
#include "windows/WindowPosition.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace od {

// Start-up events, for timing the program from outside (bench/app): "shown" when the main
// window is first on the screen, "picture" at the first play time of the first project.
Q_LOGGING_CATEGORY(lcStartup, "od.startup", QtInfoMsg)

namespace {

const QString kTitle = QStringLiteral("Ovrimo Dezire");

// The rating words, for the translation files: RatingWord gives the Portuguese ones.
[[maybe_unused]] const char* const kRatingWords[] = {
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Péssimo"),
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Ruim"),
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Bom"),
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Muito bom"),
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Ótimo"),
    QT_TRANSLATE_NOOP("od::TfrmOvrimoReader", "Excelente")};

QWidget* MakePage(QTabWidget* aPages, const char* aName) {
  auto* page = new QWidget(aPages);
  page->setObjectName(QString::fromLatin1(aName));
  aPages->addTab(page, QString());
  return page;
}

template <class TWidget> TWidget* Named(TWidget* aWidget, const char* aName) {
  aWidget->setObjectName(QString::fromLatin1(aName));
  return aWidget;
}

// A text area that only shows: nothing typed, nothing dropped into it.
void ShowOnly(QPlainTextEdit* aMemo) {
  aMemo->setReadOnly(true);
  aMemo->setAcceptDrops(false);
  aMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void SetPixelHeight(QWidget* aWidget, int aPixels) {
  QFont font = aWidget->font();
  font.setPixelSize(aPixels);
  aWidget->setFont(font);
}

// The numbers under a slider's tick marks, each centred under its tick.
class TTickNumbers : public QWidget {
public:
  TTickNumbers(QSlider* aSlider, QWidget* aParent) : QWidget(aParent), FSlider(aSlider) {
    setMinimumHeight(fontMetrics().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int handle = FSlider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, FSlider);
    const int span = FSlider->width() - handle;
    const int left = FSlider->mapTo(parentWidget(), QPoint(0, 0)).x() - x() + handle / 2;
    const int step = qMax(1, FSlider->tickInterval());
    for (int v = FSlider->minimum(); v <= FSlider->maximum(); v += step) {
      const int at =
          left + QStyle::sliderPositionFromValue(FSlider->minimum(), FSlider->maximum(), v, span);
      const QString text = QString::number(v);
      const int w = fontMetrics().horizontalAdvance(text);
      painter.drawText(qBound(0, at - w / 2, width() - w), fontMetrics().ascent(), text);
    }
  }

private:
  QSlider* FSlider;
};

// The project is only read: a copy is asked for where the source offers one, else a link, so
// that no source takes a "move" as leave to delete the user's file. False when the drop offers
// none of copy, link and move.
bool SetDropAction(QDropEvent* aEvent) {
  for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction})
    if (aEvent->possibleActions() & action) {
      aEvent->setDropAction(action);
      return true;
    }
  return false;
}

// The maker's page for aPath, or empty when this build names no site.
QString MakerPage(const char* aPath) {
  const QString site = QString::fromUtf8(kMakerSite);
  return site.isEmpty() ? QString() : site + QString::fromLatin1(aPath);
}

} // namespace

TfrmOvrimoReader::TfrmOvrimoReader(const QString& aProjectArgument, QWidget* aParent)
    : QWidget(aParent), FProjectArgument(aProjectArgument) {
  setObjectName(QStringLiteral("frmOvrimoReader"));
  setWindowTitle(kTitle);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  frameTop = new TFrameTop(this);
  root->addWidget(frameTop);
  pgc1 = Named(new QTabWidget(this), "pgc1");
  root->addWidget(pgc1, 1);

  tsProjeto = MakePage(pgc1, "tsProjeto");
  tsPropaganda = MakePage(pgc1, "tsPropaganda");
  tsConfig = MakePage(pgc1, "tsConfig");
  tsDoacao = MakePage(pgc1, "tsDoacao");
  tsSobre = MakePage(pgc1, "tsSobre");
  BuildProjeto();
  BuildPropaganda();
  BuildConfig();
  BuildDoacao();
  BuildSobre();

  // The drop target: files dropped on the pages.
  pgc1->setAcceptDrops(true);
  pgc1->installEventFilter(this);

  connect(frameTop, &TFrameTop::MoveRequested, this,
          &TfrmOvrimoReader::frameTopTFrameTop1TituloMouseDown);
  connect(frameTop, &TFrameTop::TitleDoubleClicked, this,
          &TfrmOvrimoReader::frameTopTFrameTop1TituloDblClick);
  connect(frameTop, &TFrameTop::CloseRequested, this, &QWidget::close);

  RetranslateUi();
  // The design's client area, as large as the texts of either language need, never larger
  // than the screen (the texts scroll then); the border is fixed.
  FDesignSize = QSize(ScaledX(685, this), ScaledY(392, this)).expandedTo(minimumSizeHint());
  PlaceOnScreen();
  FormCreate();
}

TfrmOvrimoReader::~TfrmOvrimoReader() {
  // Ended without a close (a termination signal, say): the same clean-up as a close.
  if (!FClosed) FormClose();
}

// ---- Layout -------------------------------------------------------------------------------

void TfrmOvrimoReader::BuildProjeto() {
  auto* layout = new QHBoxLayout(tsProjeto);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledX(10, this));

  auto* left = new QVBoxLayout();
  left->setSpacing(ScaledY(3, this));
  lblProjectName = Named(new QLabel(tsProjeto), "lblProjectName");
  edtProjectName = Named(new QLineEdit(tsProjeto), "edtProjectName");
  edtProjectName->setEnabled(false);
  edtProjectName->setMaxLength(256);
  // Disabled, as nothing may be typed there, yet the path must stay readable.
  QPalette namePalette = edtProjectName->palette();
  namePalette.setColor(QPalette::Disabled, QPalette::Text,
                       namePalette.color(QPalette::Active, QPalette::Text));
  edtProjectName->setPalette(namePalette);
  lblProjectName->setBuddy(edtProjectName);
  lblProjectText = Named(new QLabel(tsProjeto), "lblProjectText");
  mmoProjectText = Named(new QPlainTextEdit(tsProjeto), "mmoProjectText");
  ShowOnly(mmoProjectText);
  // The design gives it 529x209 pixels; on a small screen it gives way and scrolls.
  mmoProjectText->setMinimumSize(ScaledX(160, this), ScaledY(40, this));
  lblProjectText->setBuddy(mmoProjectText);
  left->addWidget(lblProjectName);
  left->addWidget(edtProjectName);
  left->addSpacing(ScaledY(6, this));
  left->addWidget(lblProjectText);
  left->addWidget(mmoProjectText, 1);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout();
  right->setSpacing(ScaledY(6, this));
  lblProjectMidiaExt = Named(new QLabel(tsProjeto), "lblProjectMidiaExt");
  lblProjectMidiaExt->setTextFormat(Qt::PlainText);
  SetPixelHeight(lblProjectMidiaExt, ScaledY(33, this));
  QPalette extPalette = lblProjectMidiaExt->palette();
  extPalette.setColor(QPalette::WindowText, Qt::black);
  lblProjectMidiaExt->setPalette(extPalette);
  lblProjectMidiaExt->setCursor(Qt::PointingHandCursor);
  lblProjectMidiaExt->setAlignment(Qt::AlignCenter);
  jvImgProjectPlay = Named(new QToolButton(tsProjeto), "jvImgProjectPlay");
  jvImgProjectPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  jvImgProjectPlay->setFixedSize(ScaledX(37, this), ScaledY(36, this));
  jvImgProjectPlay->setIconSize(jvImgProjectPlay->size() - QSize(6, 6));
  jvImgProjectPlay->setAutoRaise(true);
  jvImgProjectPlay->setCursor(Qt::PointingHandCursor);
  chkProjectAutoPlay = Named(new QCheckBox(tsProjeto), "chkProjectAutoPlay");
  chkProjectAutoPlay->setChecked(true);
  btnProjectOptions = Named(new QPushButton(tsProjeto), "btnProjectOptions");
  btnOpenProject = Named(new QPushButton(tsProjeto), "btnOpenProject");
  right->addSpacing(ScaledY(10, this));
  right->addWidget(lblProjectMidiaExt, 0, Qt::AlignHCenter);
  right->addWidget(jvImgProjectPlay, 0, Qt::AlignHCenter);
  right->addWidget(chkProjectAutoPlay, 0, Qt::AlignHCenter);
  right->addStretch(1);
  right->addWidget(btnProjectOptions);
  right->addWidget(btnOpenProject);
  layout->addLayout(right);

  connect(btnOpenProject, &QPushButton::clicked, this, &TfrmOvrimoReader::btnOpenProjectClick);
  connect(btnProjectOptions, &QPushButton::clicked, this,
          &TfrmOvrimoReader::btnProjectOptionsClick);
  connect(jvImgProjectPlay, &QToolButton::clicked, this, &TfrmOvrimoReader::jvImgProjectPlayClick);
}

void TfrmOvrimoReader::BuildPropaganda() {
  auto* layout = new QVBoxLayout(tsPropaganda);
  layout->setContentsMargins(0, 0, 0, 0);
  wb1 = new TPublicityView(tsPropaganda);
  wb1->setObjectName(QStringLiteral("wb1"));
  edtURL = Named(new QLineEdit(tsPropaganda), "edtURL");
  edtURL->setText(MakerPage("/Apps/ovrimoreader.php"));
  edtURL->hide();
  layout->addWidget(wb1, 1);
}

void TfrmOvrimoReader::BuildConfig() {
  auto* layout = new QVBoxLayout(tsConfig);
  const int m = ScaledY(12, this);
  layout->setContentsMargins(m, m, m, m);
  auto* row = new QHBoxLayout();
  row->setSpacing(ScaledX(8, this));
  lblLanguage = Named(new QLabel(tsConfig), "lblLanguage");
  cbbLanguage = Named(new QComboBox(tsConfig), "cbbLanguage");
  cbbLanguage->addItem(QString());
  cbbLanguage->addItem(QString());
  cbbLanguage->setMinimumWidth(ScaledX(145, this));
  lblLanguage->setBuddy(cbbLanguage);
  row->addWidget(lblLanguage);
  row->addWidget(cbbLanguage);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(cbbLanguage, &QComboBox::currentIndexChanged, this, &TfrmOvrimoReader::cbbLanguageChange);
}

void TfrmOvrimoReader::BuildDoacao() {
  auto* layout = new QVBoxLayout(tsDoacao);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledY(6, this));

  lbl3 = Named(new QLabel(tsDoacao), "lbl3");
  QPalette linkPalette = lbl3->palette();
  linkPalette.setColor(QPalette::WindowText, Qt::blue);
  lbl3->setPalette(linkPalette);
  QFont linkFont = lbl3->font();
  linkFont.setUnderline(true);
  lbl3->setFont(linkFont);
  lbl3->setCursor(Qt::PointingHandCursor);
  lbl3->installEventFilter(this);

  mmoDoacao = Named(new QPlainTextEdit(tsDoacao), "mmoDoacao");
  ShowOnly(mmoDoacao);
  SetPixelHeight(mmoDoacao, ScaledY(16, this));
  mmoDoacao->hide();

  grpNota = Named(new QGroupBox(tsDoacao), "grpNota");
  auto* box = new QVBoxLayout(grpNota);
  box->setSpacing(ScaledY(2, this));
  cxtrckbrNota = Named(new QSlider(Qt::Horizontal, grpNota), "cxtrckbrNota");
  cxtrckbrNota->setRange(0, 100);
  cxtrckbrNota->setTickPosition(QSlider::TicksBelow);
  cxtrckbrNota->setTickInterval(10);
  cxtrckbrNota->setPageStep(10);
  cxtrckbrNota->setValue(100);

  // The labels read as one sentence: "Vou doar R$ 100,00 Para o Desenvolvedor deste
  // Excelente Aplicativo".
  auto* sentence = new QHBoxLayout();
  sentence->setSpacing(ScaledX(4, this));
  lblVouDoar = Named(new QLabel(grpNota), "lblVouDoar");
  lblReais = Named(new QLabel(QStringLiteral("R$"), grpNota), "lblReais");
  jvLblNota = Named(new QLabel(QStringLiteral("100"), grpNota), "jvLblNota");
  lblVirgula = Named(new QLabel(QStringLiteral(","), grpNota), "lblVirgula");
  lblCentavos = Named(new QLabel(QStringLiteral("00"), grpNota), "lblCentavos");
  lblParaODesenvolvedor = Named(new QLabel(grpNota), "lblParaODesenvolvedor");
  lblDeste = Named(new QLabel(grpNota), "lblDeste");
  jvLblElogio = Named(new QLabel(grpNota), "jvLblElogio");
  lblAplicativo = Named(new QLabel(grpNota), "lblAplicativo");
  QFont bold = jvLblNota->font();
  bold.setBold(true);
  jvLblNota->setFont(bold);
  jvLblElogio->setFont(bold);
  // The amount holds its place while the number changes: as wide as "100".
  jvLblNota->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("100")));
  jvLblNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* amount = new QHBoxLayout();
  amount->setSpacing(0);
  amount->addWidget(jvLblNota);
  amount->addWidget(lblVirgula);
  amount->addWidget(lblCentavos);
  sentence->addWidget(lblVouDoar);
  sentence->addWidget(lblReais);
  sentence->addLayout(amount);
  sentence->addWidget(lblParaODesenvolvedor);
  sentence->addWidget(lblDeste);
  sentence->addWidget(jvLblElogio);
  sentence->addWidget(lblAplicativo);
  sentence->addStretch(1);

  btnadvglass1 = Named(new QPushButton(grpNota), "btnadvglass1");
  btnadvglass1->setMinimumSize(ScaledX(120, this), ScaledY(30, this));
  QFont glass = btnadvglass1->font();
  glass.setBold(true);
  btnadvglass1->setFont(glass);
  sentence->addSpacing(ScaledX(8, this));
  sentence->addWidget(btnadvglass1);

  box->addWidget(cxtrckbrNota);
  auto* numbers = new TTickNumbers(cxtrckbrNota, grpNota);
  box->addWidget(numbers);
  box->addSpacing(ScaledY(6, this));
  box->addLayout(sentence);

  layout->addWidget(lbl3, 0, Qt::AlignLeft);
  layout->addWidget(mmoDoacao, 1);
  layout->addStretch(0);
  layout->addWidget(grpNota);

  connect(cxtrckbrNota, &QSlider::valueChanged, this,
          &TfrmOvrimoReader::cxtrckbrNotaPropertiesChange);
  connect(btnadvglass1, &QPushButton::clicked, this, &TfrmOvrimoReader::btnadvglass1Click);
  cxtrckbrNotaPropertiesChange(cxtrckbrNota->value());
}

void TfrmOvrimoReader::BuildSobre() {
  auto* layout = new QVBoxLayout(tsSobre);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledY(6, this));
  cxMemoNoticias = Named(new QPlainTextEdit(tsSobre), "cxMemoNoticias");
  ShowOnly(cxMemoNoticias);
  cxMemoNoticias->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(cxMemoNoticias, 1);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(ScaledX(8, this));
  grid->setVerticalSpacing(ScaledY(4, this));
  lblProjeto = Named(new QLabel(tsSobre), "lblProjeto");
  jvbLabelProject = Named(new TMarqueeLabel(tsSobre), "jvbLabelProject");
  lblVersao = Named(new QLabel(tsSobre), "lblVersao");
  jvLabelVersao = Named(new QLabel(tsSobre), "jvLabelVersao");
  jvLabelVersao->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblAtualizacao = Named(new QLabel(tsSobre), "lblAtualizacao");
  lblNotaAtualizacao = Named(new QLabel(tsSobre), "lblNotaAtualizacao");
  btnAtualizar = Named(new QPushButton(tsSobre), "btnAtualizar");
  QFont bold = lblAtualizacao->font();
  bold.setBold(true);
  for (QLabel* label : {lblProjeto, lblVersao, lblAtualizacao})
    label->setFont(bold);
  grid->addWidget(lblProjeto, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid->addWidget(jvbLabelProject, 0, 1, 1, 2);
  grid->addWidget(lblVersao, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid->addWidget(jvLabelVersao, 1, 1, 1, 2);
  grid->addWidget(lblAtualizacao, 2, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(lblNotaAtualizacao, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(btnAtualizar, 2, 2, Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  connect(btnAtualizar, &QPushButton::clicked, this, &TfrmOvrimoReader::btnAtualizarClick);
}

void TfrmOvrimoReader::RetranslateUi() {
  const auto caption = [this](QWidget* aPage, const QString& aText) {
    pgc1->setTabText(pgc1->indexOf(aPage), aText);
  };
  caption(tsProjeto, tr("Projeto"));
  caption(tsPropaganda, tr("Publicidade"));
  caption(tsConfig, tr("Configurações"));
  caption(tsDoacao, tr("Doação"));
  caption(tsSobre, tr("Sobre"));

  lblProjectName->setText(tr("Nome do projeto"));
  lblProjectText->setText(tr("Descrição"));
  jvImgProjectPlay->setToolTip(tr("Abrir de novo o último projeto"));
  chkProjectAutoPlay->setText(tr("Reprodução automática"));
  btnProjectOptions->setText(tr("Opções do projeto"));
  btnOpenProject->setText(tr("Abrir projeto"));

  lblLanguage->setText(tr("Linguagem"));
  cbbLanguage->setItemText(0, tr("Português"));
  cbbLanguage->setItemText(1, tr("Inglês"));

  lbl3->setText(tr("Por que doar?"));
  mmoDoacao->setPlainText(
      tr("Este aplicativo é feito nas horas livres de quem o escreve. Uma doação, de qualquer "
         "valor, paga o tempo de corrigir falhas, acompanhar novas versões das bibliotecas de "
         "mídia e trazer as melhorias que os usuários pedem.\n\n"
         "Mova a barra abaixo para dar a sua nota ao aplicativo e, se quiser, clique em "
         "\"D O A R\"."));
  grpNota->setTitle(tr("Dê uma nota ao aplicativo"));
  lblVouDoar->setText(tr("Vou doar"));
  lblParaODesenvolvedor->setText(tr("Para o Desenvolvedor"));
  lblDeste->setText(tr("deste"));
  lblAplicativo->setText(tr("Aplicativo"));
  btnadvglass1->setText(tr("D O A R"));
  btnadvglass1->setEnabled(!MakerPage("/doacoes.html").isEmpty());
  btnadvglass1->setToolTip(
      btnadvglass1->isEnabled() ? QString() : tr("Esta versão não tem endereço para doações."));
  cxtrckbrNotaPropertiesChange(cxtrckbrNota->value());

  cxMemoNoticias->setPlainText(
      tr("Bem-vindo ao Ovrimo Dezire!\n\n"
         "Abra um projeto de marcação (.mmrk) na aba \"Projeto\", arraste um para esta janela "
         "ou dê um duplo clique nele no gerenciador de arquivos. O vídeo toca os trechos "
         "marcados pelo autor, na ordem do grupo padrão, e o painel de acompanhamento mostra "
         "o texto de cada trecho e as notas com os seus links."));
  lblProjeto->setText(tr("Projeto:"));
  lblVersao->setText(tr("Versão"));
  lblAtualizacao->setText(tr("Atualização"));
  lblNotaAtualizacao->setText(tr("Recomendo salvar seu trabalho antes de atualizar...") + u'\n' +
                              tr("Caso isto seja aplicável a este software"));
  btnAtualizar->setText(tr("Atualizar"));
  QString whyNot;
  btnAtualizar->setEnabled(UpdatesConfigured(&whyNot));
  btnAtualizar->setToolTip(btnAtualizar->isEnabled() ? QString() : whyNot);
}

void TfrmOvrimoReader::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(aEvent);
}

void TfrmOvrimoReader::PlaceOnScreen() {
  const QRect area = AvailableArea(this);
  if (area.isEmpty()) return;
  FPlacedFrame = FrameMargins(this);
  setFixedSize(FDesignSize.boundedTo(ClientRoom(area, FPlacedFrame)));
  move(MainWindowFrame(area, size(), FPlacedFrame).topLeft());
}

// ---- Life cycle ---------------------------------------------------------------------------

void TfrmOvrimoReader::FormCreate() {
  pgc1->setCurrentWidget(tsProjeto);
  jvbLabelProject->SetText(kTitle);
  jvbLabelProject->Start();
  ReadVersionInfo(QCoreApplication::applicationFilePath(), VersionTable);
  AppPath = ProgramFolder();
  RegisterFileType();
  wb1->SetAddress(QUrl(edtURL->text()));
  if (!FManager) {
    FManager = std::make_unique<TfrmManager>(0);
    FManager->SetMainWindow(this);
    WatchManager();
  }
  FNotaIni = ConfigFilePath(QStringLiteral("VoziRadavu.ini"));
  ReadSettings();
  SetLanguages();
  jvLabelVersao->setText(GetVersionValue(QStringLiteral("FileVersion"), VersionTable));
}

void TfrmOvrimoReader::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  if (FShown) return;
  FShown = true;
  // The project opens once the window is on the screen (eventFilter).
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

void TfrmOvrimoReader::FormShow() {
  // Closed before it got here (a termination signal at start): nothing to open.
  if (FClosed) return;
  FFMMRKName =
      FProjectArgument.isEmpty() ? QString() : QFileInfo(FProjectArgument).absoluteFilePath();
  OpenProject(true);
}

void TfrmOvrimoReader::closeEvent(QCloseEvent* aEvent) {
  if (!FClosed && CloseMustWait()) {
    // A call under way would find its objects gone: the close is carried out when it has
    // returned. A dialog it waits on is closed, so that it returns.
    aEvent->ignore();
    FCloseOwed = true;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) modal->close();
    return;
  }
  aEvent->accept();
  if (FClosed) return;
  FormClose();
  emit Closed();
}

bool TfrmOvrimoReader::CloseMustWait() const {
  return FBusy > 0 || (FManager && FManager->isBusy());
}

TfrmOvrimoReader::TBusy::TBusy(TfrmOvrimoReader& aWindow) : FWindow(aWindow) {
  ++FWindow.FBusy;
}

TfrmOvrimoReader::TBusy::~TBusy() {
  if (--FWindow.FBusy > 0 || !FWindow.FCloseOwed) return;
  FWindow.FCloseOwed = false;
  QTimer::singleShot(0, &FWindow, [window = &FWindow] { window->close(); });
}

void TfrmOvrimoReader::FormClose() {
  FClosed = true;
  jvbLabelProject->Stop();
  // A settings file that cannot be written is in the error log; the window closes anyway.
  SaveSettings();
  // The presentation ends with the window: nothing to show again.
  if (FManager) FManager->SetMainWindow(nullptr);
  ReleaseManager();
}

// ---- Settings -----------------------------------------------------------------------------

void TfrmOvrimoReader::ReadSettings() {
  const QSettings ini(FNotaIni, QSettings::IniFormat);
  const auto read = [&ini](const QString& aKey, int aDefault) {
    bool ok = false;
    const int value = ini.value(aKey).toString().trimmed().toInt(&ok);
    return ok ? value : aDefault;
  };
  const int nota = qBound(0, read(QStringLiteral("Nota/Nota"), 100), 100);
  int lang = read(QStringLiteral("Lang/Lang"), 0);
  if (lang < 0 || lang >= cbbLanguage->count()) lang = 0;
  cxtrckbrNota->setValue(nota);
  cxtrckbrNotaPropertiesChange(nota);
  cbbLanguage->setCurrentIndex(lang);
}

bool TfrmOvrimoReader::SaveSettings() {
  if (FNotaIni.isEmpty()) return false;
  QSettings ini(FNotaIni, QSettings::IniFormat);
  ini.setValue(QStringLiteral("Nota/Nota"), cxtrckbrNota->value());
  ini.setValue(QStringLiteral("Lang/Lang"), cbbLanguage->currentIndex());
  ini.sync();
  if (ini.status() == QSettings::NoError) return true;
  ExceptionLog.Log(QStringLiteral("OvrimoReader - SaveSettings - erro ao gravar ") + FNotaIni);
  return false;
}

// ---- Languages and the rating -------------------------------------------------------------

void TfrmOvrimoReader::SetLanguages() {
  const int index = cbbLanguage->currentIndex();
  if (FManager)
    FManager->SetLanguages(index);
  else
    TLanguages::Select(index);
}

void TfrmOvrimoReader::cbbLanguageChange(int aIndex) {
  if (aIndex < 0) return;
  SetLanguages();
  TLanguages::Select(aIndex);
}

void TfrmOvrimoReader::cxtrckbrNotaPropertiesChange(int aPosition) {
  const QByteArray word = RatingWord(aPosition).toUtf8();
  jvLblElogio->setText(QCoreApplication::translate("od::TfrmOvrimoReader", word.constData()));
  jvLblNota->setText(QString::number(aPosition));
}

// ---- Opening projects ---------------------------------------------------------------------

void TfrmOvrimoReader::WatchManager() {
  // A close that waited for the manager's opening is carried out once it has returned.
  connect(
      FManager.get(), &TfrmManager::Idle, this,
      [this] {
        if (FCloseOwed && !CloseMustWait()) {
          FCloseOwed = false;
          close();
        }
      },
      Qt::QueuedConnection);
}

void TfrmOvrimoReader::ReleaseManager() {
  if (!FManager) return;
  FManager->FormClose();
  FManager.reset();
}

void TfrmOvrimoReader::OpenProject(bool aReuse) {
  if (FFMMRKName.isEmpty()) {
    pgc1->setCurrentWidget(tsPropaganda);
    return;
  }
  TBusy busy(*this);
  // A project that cannot be opened has been explained to the user by the manager; nothing
  // of it is read. A close asked for during the opening is carried out instead of the
  // presentation.
  if (aReuse && FManager && !FManager->isClosed()) {
    if (!FManager->ProjectInc(FFMMRKName) || FCloseOwed) return;
  } else {
    // The new project opens in a manager of its own: the lesson under way stays until the new
    // one has opened, and stays for good when it cannot be.
    auto fresh = std::make_unique<TfrmManager>(cbbLanguage->currentIndex());
    fresh->SetMainWindow(this);
    if (!fresh->ProjectInc(FFMMRKName) || FCloseOwed) {
      if (FManager && FManager->iProjectCount() > 0) FFMMRKName = FPresented;
      return;
    }
    ReleaseManager();
    FManager = std::move(fresh);
    FManager->SetLanguages(cbbLanguage->currentIndex());
    WatchManager();
  }
  // Whatever showed before belongs to a project that is closed now.
  ClearProject();
  FPresented = FFMMRKName;
  FManager->ProjectShow(0, chkProjectAutoPlay->isChecked());
  ShowProject();
  pgc1->setCurrentWidget(tsProjeto);
  if (!FPictureNoted && FManager->frmViewer) {
    FPictureNoted = true;
    connect(
        FManager->frmViewer->Player(), &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, this,
        [] { qCDebug(lcStartup) << "picture"; }, Qt::SingleShotConnection);
  }
}

void TfrmOvrimoReader::ShowProject() {
  const TProjectEntry* entry = FManager ? FManager->iMarkProject() : nullptr;
  const TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  if (!project) return;
  mmoProjectText->setPlainText(project->iText().join(u'\n'));
  lblProjectMidiaExt->setText(project->iMediaFileExt());
  // The user's own file, never the working copy it is read from.
  edtProjectName->setText(entry->iFullName());
  edtProjectName->setCursorPosition(0);
}

void TfrmOvrimoReader::ClearProject() {
  mmoProjectText->clear();
  lblProjectMidiaExt->clear();
  edtProjectName->clear();
}

void TfrmOvrimoReader::btnOpenProjectClick() {
  QFileDialog dlgOpen1(this, tr("Abrir projeto"));
  dlgOpen1.setObjectName(QStringLiteral("dlgOpen1"));
  dlgOpen1.setFileMode(QFileDialog::ExistingFile);
  dlgOpen1.setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpen1.setDefaultSuffix(QStringLiteral("mmrk"));
  dlgOpen1.setNameFilter(tr("Arquivo MMRK (*.mmrk)"));
  if (!FFMMRKName.isEmpty()) dlgOpen1.setDirectory(QFileInfo(FFMMRKName).absolutePath());
  {
    TBusy busy(*this);
    if (dlgOpen1.exec() != QDialog::Accepted || FCloseOwed) return;
  }
  const QStringList files = dlgOpen1.selectedFiles();
  FFMMRKName = files.isEmpty() ? QString() : files.first();
  OpenProject(false);
}

bool TfrmOvrimoReader::DropFileTarget1Drop(const QList<QUrl>& aUrls) {
  for (const QUrl& url : aUrls) {
    if (!url.isLocalFile()) continue;
    FFMMRKName = url.toLocalFile();
    OpenProject(false);
    return true;
  }
  return false;
}

void TfrmOvrimoReader::jvImgProjectPlayClick() {
  // A project is being presented: nothing to start.
  if (FManager && FManager->frmViewer) return;
  // No project named yet: the user picks one.
  if (FFMMRKName.isEmpty()) return btnOpenProjectClick();
  OpenProject(false);
}

void TfrmOvrimoReader::btnProjectOptionsClick() {
  if (!FManager || !FManager->frmAuxProject) return;
  TfrmAuxProject* details = FManager->frmAuxProject;
  if (!details->isVisible()) CentreOnWindow(details, this);
  // Without an event loop of its own: the presentation (and the window with it) may close
  // while it is open.
  details->open();
}

void TfrmOvrimoReader::btnadvglass1Click() {
  SaveSettings();
  const QString page = MakerPage("/doacoes.html");
  if (!page.isEmpty()) ShellOpen(this, page, QStringLiteral("URL"), QString());
}

void TfrmOvrimoReader::btnAtualizarClick() {
  if (!UpdatesConfigured()) return;
  TBusy busy(*this);
  RunUpdateWizard(this);
}

void TfrmOvrimoReader::lbl3Click() {
  mmoDoacao->setVisible(!mmoDoacao->isVisible());
}

// ---- The title-bar frame ------------------------------------------------------------------

void TfrmOvrimoReader::frameTopTFrameTop1TituloMouseDown() {
  // The window manager moves the window until the button is released.
  if (QWindow* window = windowHandle()) window->startSystemMove();
}

void TfrmOvrimoReader::frameTopTFrameTop1TituloDblClick() {
  const bool hasBorder = !(windowFlags() & Qt::FramelessWindowHint);
  const QPoint place = pos();
  setWindowFlag(Qt::FramelessWindowHint, hasBorder);
  // A change of flags hides the window; it comes back where it was.
  move(place);
  show();
}

// ---- Events -------------------------------------------------------------------------------

bool TfrmOvrimoReader::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == pgc1) {
    switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(aEvent);
      bool local = false;
      if (drag->mimeData()->hasUrls())
        for (const QUrl& url : drag->mimeData()->urls())
          local = local || url.isLocalFile();
      if (local && SetDropAction(drag))
        drag->accept();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(aEvent);
      if (drop->mimeData()->hasUrls() && SetDropAction(drop) &&
          DropFileTarget1Drop(drop->mimeData()->urls()))
        drop->accept();
      else
        drop->ignore();
      return true;
    }
    default:
      break;
    }
  } else if (aWatched == lbl3 && aEvent->type() == QEvent::MouseButtonRelease) {
    lbl3Click();
    return true;
  } else if (aWatched == windowHandle() && aEvent->type() == QEvent::Expose &&
             windowHandle()->isExposed()) {
    // The window paints on this expose; the marker follows the paint.
    windowHandle()->removeEventFilter(this);
    QTimer::singleShot(0, this, [] { qCDebug(lcStartup) << "shown"; });
    // Framed now: placed again when the frame is not the one its place was worked out with,
    // before the presentation is laid out around it.
    if (FrameMargins(this) != FPlacedFrame) PlaceOnScreen();
    QTimer::singleShot(0, this, &TfrmOvrimoReader::FormShow);
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace od
