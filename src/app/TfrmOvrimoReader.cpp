#include "app/TfrmOvrimoReader.h"

#include "app/Deployment.h"
#include "app/FileAssociation.h"
#include "app/RecentProjects.h"
#include "app/TFrameTop.h"
#include "app/TMarqueeLabel.h"
#include "app/TPublicityView.h"
#include "common/AppPath.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/TextUtils.h"
#include "common/VersionInfo.h"
#include "marks/MarkProject.h"
#include "playback/TPasLibVlcPlayer.h"
#include "script/TManager.h"
#include "update/UpdateWizard.h"
#include "windows/Accessibility.h"
#include "windows/DesignScale.h"
#include "windows/FileDrops.h"
#include "windows/PlainText.h"
#include "windows/TLanguages.h"
#include "windows/TTextView.h"
#include "windows/ThemeColors.h"
#include "windows/WindowLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

namespace od {

// Start-up events, for timing the program from outside (bench/app): "shown" when the main
// window is first on the screen, "picture" at the first play time of the first project.
Q_LOGGING_CATEGORY(lcStartup, "od.startup", QtInfoMsg)

namespace {

const QString kTitle = QStringLiteral("Ovrimo Dezire");
// The widest name of a recent project in its menu, in design pixels; longer ones are cut in
// the middle (the tooltip has the whole path).
constexpr int kRecentNameWidth = 360;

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

// The maker's page for aPath, or empty when this build names no site.
QString MakerPage(const char* aPath) {
  const QString site = QString::fromUtf8(kMakerSite);
  return site.isEmpty() ? QString() : site + QString::fromLatin1(aPath);
}

} // namespace

TfrmOvrimoReader::TfrmOvrimoReader(const QString& aProjectArgument, QWidget* aParent)
    : QWidget(aParent), FProjectArgument(aProjectArgument) {
  SetAccessibleRole(this, QAccessible::Window);
  setObjectName(QStringLiteral("frmOvrimoReader"));
  setWindowTitle(kTitle);
  // Minimized, as it is while a lesson plays, a window is named to a screen reader by its icon
  // text, which is empty unless set.
  setWindowIconText(kTitle);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  FTitleBar = new TFrameTop(this);
  root->addWidget(FTitleBar);
  FPages = Named(new QTabWidget(this), "pgc1");
  root->addWidget(FPages, 1);

  FProjectPage = MakePage(FPages, "tsProjeto");
  FPublicityPage = MakePage(FPages, "tsPropaganda");
  FSettingsPage = MakePage(FPages, "tsConfig");
  FDonationPage = MakePage(FPages, "tsDoacao");
  FAboutPage = MakePage(FPages, "tsSobre");
  BuildProjeto();
  BuildPropaganda();
  BuildConfig();
  BuildDoacao();
  BuildSobre();

  // The drop target: files dropped on the pages.
  FPages->setAcceptDrops(true);
  FPages->installEventFilter(this);

  connect(FTitleBar, &TFrameTop::MoveRequested, this, &TfrmOvrimoReader::TitleDrag);
  connect(FTitleBar, &TFrameTop::TitleDoubleClicked, this, &TfrmOvrimoReader::TitleDoubleClick);
  connect(FTitleBar, &TFrameTop::CloseRequested, this, &QWidget::close);
  // Ctrl+Q ends the program from any of its windows, as the close button does. From the event
  // loop: the viewer the key was typed in goes with the close.
  auto* quit = new QAction(this);
  quit->setObjectName(QStringLiteral("actQuit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
  addAction(quit);
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from every control of the window, as they do
  // from within the pages: the title bar's close button, where the focus starts, lies outside
  // them. Hidden and disabled pages are passed over, as the pages' own keys do.
  const auto turn = [this](int aStep) {
    const int count = FPages->count();
    for (int i = 1; i < count; ++i) {
      const int page = (FPages->currentIndex() + aStep * i + count * i) % count;
      if (FPages->isTabVisible(page) && FPages->isTabEnabled(page)) {
        FPages->setCurrentIndex(page);
        return;
      }
    }
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
          [turn] { turn(1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this),
          &QShortcut::activated, this, [turn] { turn(-1); });

  RetranslateUi();
  // The design's client area, as large as the texts of either language need, never larger
  // than the screen (the texts scroll then); the border is fixed.
  FDesignSize = QSize(ScaledX(685, this), ScaledY(392, this)).expandedTo(minimumSizeHint());
  PlaceOnScreen();
  StartUp();
}

TfrmOvrimoReader::~TfrmOvrimoReader() {
  // Ended without a close (a termination signal, say): the same clean-up as a close.
  if (!FClosed) ShutDown();
}

// ---- Layout -------------------------------------------------------------------------------

void TfrmOvrimoReader::BuildProjeto() {
  auto* layout = new QHBoxLayout(FProjectPage);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledX(10, this));

  auto* left = new QVBoxLayout();
  left->setSpacing(ScaledY(3, this));
  FProjectNameCaption = Named(new QLabel(FProjectPage), "lblProjectName");
  FProjectName = Named(new QLineEdit(FProjectPage), "edtProjectName");
  FProjectName->setEnabled(false);
  FProjectName->setMaxLength(256);
  // Disabled, as nothing may be typed there, yet the path must stay readable.
  QPalette namePalette = FProjectName->palette();
  namePalette.setColor(QPalette::Disabled, QPalette::Text,
                       namePalette.color(QPalette::Active, QPalette::Text));
  FProjectName->setPalette(namePalette);
  FProjectNameCaption->setBuddy(FProjectName);
  FProjectTextCaption = Named(new QLabel(FProjectPage), "lblProjectText");
  FProjectText = Named(new TTextView(FProjectPage), "mmoProjectText");
  ShowOnly(FProjectText);
  // The design gives it 529x209 pixels; on a small screen it gives way and scrolls.
  FProjectText->setMinimumSize(ScaledX(160, this), ScaledY(40, this));
  FProjectTextCaption->setBuddy(FProjectText);
  left->addWidget(FProjectNameCaption);
  left->addWidget(FProjectName);
  left->addSpacing(ScaledY(6, this));
  left->addWidget(FProjectTextCaption);
  left->addWidget(FProjectText, 1);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout();
  right->setSpacing(ScaledY(6, this));
  FMediaExtension = Named(new QLabel(FProjectPage), "lblProjectMidiaExt");
  FMediaExtension->setTextFormat(Qt::PlainText);
  SetPixelHeight(FMediaExtension, ScaledY(33, this));
  QPalette extPalette = FMediaExtension->palette();
  // Black as designed, unless the theme is dark.
  extPalette.setColor(QPalette::WindowText, Legible(Qt::black, extPalette.color(QPalette::Window),
                                                    extPalette.color(QPalette::WindowText)));
  FMediaExtension->setPalette(extPalette);
  FMediaExtension->setCursor(Qt::PointingHandCursor);
  FMediaExtension->setAlignment(Qt::AlignCenter);
  FPlayButton = Named(new QToolButton(FProjectPage), "jvImgProjectPlay");
  SetTransportIcon(FPlayButton, QStyle::SP_MediaPlay);
  FPlayButton->setFixedSize(ScaledX(37, this), ScaledY(36, this));
  FPlayButton->setIconSize(FPlayButton->size() - QSize(6, 6));
  FPlayButton->setAutoRaise(true);
  FPlayButton->setCursor(Qt::PointingHandCursor);
  FAutoPlay = Named(new QCheckBox(FProjectPage), "chkProjectAutoPlay");
  FAutoPlay->setChecked(true);
  FProjectOptionsButton = Named(new QPushButton(FProjectPage), "btnProjectOptions");
  FOpenProjectButton = Named(new QPushButton(FProjectPage), "btnOpenProject");
  FRecentButton = Named(new QPushButton(FProjectPage), "btnRecentProjects");
  FRecentMenu = Named(new QMenu(FRecentButton), "mnuRecentProjects");
  FRecentMenu->setToolTipsVisible(true);
  FRecentButton->setMenu(FRecentMenu);
  connect(FRecentMenu, &QMenu::aboutToShow, this, &TfrmOvrimoReader::FillRecentMenu);
  right->addSpacing(ScaledY(10, this));
  right->addWidget(FMediaExtension, 0, Qt::AlignHCenter);
  right->addWidget(FPlayButton, 0, Qt::AlignHCenter);
  right->addWidget(FAutoPlay, 0, Qt::AlignHCenter);
  right->addStretch(1);
  right->addWidget(FProjectOptionsButton);
  right->addWidget(FRecentButton);
  right->addWidget(FOpenProjectButton);
  layout->addLayout(right);

  connect(FOpenProjectButton, &QPushButton::clicked, this, &TfrmOvrimoReader::OpenProjectClick);
  connect(FProjectOptionsButton, &QPushButton::clicked, this,
          &TfrmOvrimoReader::ProjectOptionsClick);
  ShowProjectOptionsState();
  connect(FPlayButton, &QToolButton::clicked, this, &TfrmOvrimoReader::PlayClick);
}

void TfrmOvrimoReader::BuildPropaganda() {
  auto* layout = new QVBoxLayout(FPublicityPage);
  layout->setContentsMargins(0, 0, 0, 0);
  FPublicity = new TPublicityView(FPublicityPage);
  FPublicity->setObjectName(QStringLiteral("wb1"));
  FPublicityAddress = Named(new QLineEdit(FPublicityPage), "edtURL");
  FPublicityAddress->setText(MakerPage("/Apps/ovrimoreader.php"));
  FPublicityAddress->hide();
  layout->addWidget(FPublicity, 1);
}

void TfrmOvrimoReader::BuildConfig() {
  auto* layout = new QVBoxLayout(FSettingsPage);
  const int m = ScaledY(12, this);
  layout->setContentsMargins(m, m, m, m);
  auto* row = new QHBoxLayout();
  row->setSpacing(ScaledX(8, this));
  FLanguageCaption = Named(new QLabel(FSettingsPage), "lblLanguage");
  FLanguage = Named(new QComboBox(FSettingsPage), "cbbLanguage");
  FLanguage->addItem(QString());
  FLanguage->addItem(QString());
  FLanguage->setMinimumWidth(ScaledX(145, this));
  FLanguageCaption->setBuddy(FLanguage);
  row->addWidget(FLanguageCaption);
  row->addWidget(FLanguage);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(FLanguage, &QComboBox::currentIndexChanged, this, &TfrmOvrimoReader::LanguageChosen);
}

void TfrmOvrimoReader::BuildDoacao() {
  auto* layout = new QVBoxLayout(FDonationPage);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledY(6, this));

  FWhyDonate = Named(new QLabel(FDonationPage), "lbl3");
  QPalette linkPalette = FWhyDonate->palette();
  // Blue as designed, else the theme's colour of links.
  linkPalette.setColor(QPalette::WindowText, Legible(Qt::blue, linkPalette.color(QPalette::Window),
                                                     linkPalette.color(QPalette::Link)));
  FWhyDonate->setPalette(linkPalette);
  QFont linkFont = FWhyDonate->font();
  linkFont.setUnderline(true);
  FWhyDonate->setFont(linkFont);
  FWhyDonate->setCursor(Qt::PointingHandCursor);
  FWhyDonate->installEventFilter(this);

  FDonationText = Named(new QPlainTextEdit(FDonationPage), "mmoDoacao");
  ShowOnly(FDonationText);
  SetPixelHeight(FDonationText, ScaledY(16, this));
  FDonationText->hide();

  FRatingBox = Named(new QGroupBox(FDonationPage), "grpNota");
  auto* box = new QVBoxLayout(FRatingBox);
  box->setSpacing(ScaledY(2, this));
  FRating = Named(new QSlider(Qt::Horizontal, FRatingBox), "cxtrckbrNota");
  FRating->setRange(0, 100);
  FRating->setTickPosition(QSlider::TicksBelow);
  FRating->setTickInterval(10);
  FRating->setPageStep(10);
  FRating->setValue(100);

  // The labels read as one sentence: "Vou doar R$ 100,00 Para o Desenvolvedor deste
  // Excelente Aplicativo".
  auto* sentence = new QHBoxLayout();
  sentence->setSpacing(ScaledX(4, this));
  FWillDonate = Named(new QLabel(FRatingBox), "lblVouDoar");
  auto* currency = Named(new QLabel(QStringLiteral("R$"), FRatingBox), "lblReais");
  FAmount = Named(new QLabel(QStringLiteral("100"), FRatingBox), "jvLblNota");
  auto* comma = Named(new QLabel(QStringLiteral(","), FRatingBox), "lblVirgula");
  auto* cents = Named(new QLabel(QStringLiteral("00"), FRatingBox), "lblCentavos");
  FToTheDeveloper = Named(new QLabel(FRatingBox), "lblParaODesenvolvedor");
  FOfThis = Named(new QLabel(FRatingBox), "lblDeste");
  FRatingWord = Named(new QLabel(FRatingBox), "jvLblElogio");
  FApplication = Named(new QLabel(FRatingBox), "lblAplicativo");
  QFont bold = FAmount->font();
  bold.setBold(true);
  FAmount->setFont(bold);
  FRatingWord->setFont(bold);
  // The amount holds its place while the number changes: as wide as "100".
  FAmount->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("100")));
  FAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* amount = new QHBoxLayout();
  amount->setSpacing(0);
  amount->addWidget(FAmount);
  amount->addWidget(comma);
  amount->addWidget(cents);
  sentence->addWidget(FWillDonate);
  sentence->addWidget(currency);
  sentence->addLayout(amount);
  sentence->addWidget(FToTheDeveloper);
  sentence->addWidget(FOfThis);
  sentence->addWidget(FRatingWord);
  sentence->addWidget(FApplication);
  sentence->addStretch(1);

  FDonateButton = Named(new QPushButton(FRatingBox), "btnadvglass1");
  FDonateButton->setMinimumSize(ScaledX(120, this), ScaledY(30, this));
  QFont buttonFont = FDonateButton->font();
  buttonFont.setBold(true);
  FDonateButton->setFont(buttonFont);
  sentence->addSpacing(ScaledX(8, this));
  sentence->addWidget(FDonateButton);

  box->addWidget(FRating);
  auto* numbers = new TTickNumbers(FRating, FRatingBox);
  box->addWidget(numbers);
  box->addSpacing(ScaledY(6, this));
  box->addLayout(sentence);

  layout->addWidget(FWhyDonate, 0, Qt::AlignLeft);
  layout->addWidget(FDonationText, 1);
  layout->addStretch(0);
  layout->addWidget(FRatingBox);

  connect(FRating, &QSlider::valueChanged, this, &TfrmOvrimoReader::RatingChange);
  connect(FDonateButton, &QPushButton::clicked, this, &TfrmOvrimoReader::DonateClick);
  RatingChange(FRating->value());
}

void TfrmOvrimoReader::BuildSobre() {
  auto* layout = new QVBoxLayout(FAboutPage);
  const int m = ScaledY(8, this);
  layout->setContentsMargins(m, m, m, m);
  layout->setSpacing(ScaledY(6, this));
  FNews = Named(new QPlainTextEdit(FAboutPage), "cxMemoNoticias");
  ShowOnly(FNews);
  FNews->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(FNews, 1);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(ScaledX(8, this));
  grid->setVerticalSpacing(ScaledY(4, this));
  FTitleCaption = Named(new QLabel(FAboutPage), "lblProjeto");
  FScrollingTitle = Named(new TMarqueeLabel(FAboutPage), "jvbLabelProject");
  FVersionCaption = Named(new QLabel(FAboutPage), "lblVersao");
  FVersion = Named(new QLabel(FAboutPage), "jvLabelVersao");
  FVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FUpdateCaption = Named(new QLabel(FAboutPage), "lblAtualizacao");
  FUpdateAdvice = Named(new QLabel(FAboutPage), "lblNotaAtualizacao");
  FUpdateButton = Named(new QPushButton(FAboutPage), "btnAtualizar");
  QFont bold = FUpdateCaption->font();
  bold.setBold(true);
  for (QLabel* label : {FTitleCaption, FVersionCaption, FUpdateCaption})
    label->setFont(bold);
  grid->addWidget(FTitleCaption, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid->addWidget(FScrollingTitle, 0, 1, 1, 2);
  grid->addWidget(FVersionCaption, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid->addWidget(FVersion, 1, 1, 1, 2);
  grid->addWidget(FUpdateCaption, 2, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(FUpdateAdvice, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(FUpdateButton, 2, 2, Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  connect(FUpdateButton, &QPushButton::clicked, this, &TfrmOvrimoReader::UpdateClick);
}

void TfrmOvrimoReader::RetranslateUi() {
  const auto caption = [this](QWidget* aPage, const QString& aText) {
    FPages->setTabText(FPages->indexOf(aPage), aText);
  };
  caption(FProjectPage, tr("Projeto"));
  caption(FPublicityPage, tr("Publicidade"));
  caption(FSettingsPage, tr("Configurações"));
  caption(FDonationPage, tr("Doação"));
  caption(FAboutPage, tr("Sobre"));

  FProjectNameCaption->setText(tr("Nome do projeto"));
  FProjectTextCaption->setText(tr("Descrição"));
  FPlayButton->setToolTip(tr("Abrir de novo o último projeto"));
  FPlayButton->setAccessibleName(FPlayButton->toolTip());
  FAutoPlay->setText(tr("Reprodução automática"));
  FProjectOptionsButton->setText(tr("Opções do projeto"));
  FOpenProjectButton->setText(tr("Abrir projeto"));
  FRecentButton->setText(tr("Projetos recentes"));

  FLanguageCaption->setText(tr("Linguagem"));
  FLanguage->setItemText(0, tr("Português"));
  FLanguage->setItemText(1, tr("Inglês"));

  FWhyDonate->setText(tr("Por que doar?"));
  FDonationText->setPlainText(
      tr("Este aplicativo é feito nas horas livres de quem o escreve. Uma doação, de qualquer "
         "valor, paga o tempo de corrigir falhas, acompanhar novas versões das bibliotecas de "
         "mídia e trazer as melhorias que os usuários pedem.\n\n"
         "Mova a barra abaixo para dar a sua nota ao aplicativo e, se quiser, clique em "
         "\"D O A R\"."));
  FRatingBox->setTitle(tr("Dê uma nota ao aplicativo"));
  FWillDonate->setText(tr("Vou doar"));
  FToTheDeveloper->setText(tr("Para o Desenvolvedor"));
  FOfThis->setText(tr("deste"));
  FApplication->setText(tr("Aplicativo"));
  FDonateButton->setText(tr("D O A R"));
  FDonateButton->setEnabled(!MakerPage("/doacoes.html").isEmpty());
  FDonateButton->setToolTip(
      FDonateButton->isEnabled() ? QString() : tr("Esta versão não tem endereço para doações."));
  RatingChange(FRating->value());

  FNews->setPlainText(
      tr("Bem-vindo ao Ovrimo Dezire!\n\n"
         "Abra um projeto de marcação (.mmrk) na aba \"Projeto\", arraste um para esta janela "
         "ou dê um duplo clique nele no gerenciador de arquivos. O vídeo toca os trechos "
         "marcados pelo autor, na ordem do grupo padrão, e o painel de acompanhamento mostra "
         "o texto de cada trecho e as notas com os seus links."));
  FTitleCaption->setText(tr("Projeto:"));
  FVersionCaption->setText(tr("Versão"));
  FUpdateCaption->setText(tr("Atualização"));
  FUpdateAdvice->setText(tr("Recomendo salvar seu trabalho antes de atualizar...") + u'\n' +
                         tr("Caso isto seja aplicável a este software"));
  FUpdateButton->setText(tr("Atualizar"));
  QString whyNot;
  FUpdateButton->setEnabled(UpdatesConfigured(&whyNot));
  FUpdateButton->setToolTip(FUpdateButton->isEnabled() ? QString() : whyNot);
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

void TfrmOvrimoReader::StartUp() {
  FPages->setCurrentWidget(FProjectPage);
  FScrollingTitle->SetText(kTitle);
  FScrollingTitle->Start();
  ReadVersionInfo(QCoreApplication::applicationFilePath(), VersionTable);
  AppPath = ProgramFolder();
  RegisterFileType();
  FPublicity->SetAddress(QUrl(FPublicityAddress->text()));
  if (!FManager) {
    FManager = std::make_unique<TfrmManager>(0);
    FManager->SetMainWindow(this);
    WatchManager();
  }
  FNotaIni = TSettings::Path(TStoredFile::sfMainWindow);
  ReadSettings();
  SetLanguages();
  FVersion->setText(GetVersionValue(QStringLiteral("FileVersion"), VersionTable));
}

void TfrmOvrimoReader::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  if (FShown) return;
  FShown = true;
  // The project opens once the window is on the screen (eventFilter).
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

void TfrmOvrimoReader::OpenArgumentProject() {
  // Closed before it got here (a termination signal at start): nothing to open.
  if (FClosed || FArgumentDone) return;
  FArgumentDone = true;
  OpenLink(ParseMomentLink(FProjectArgument));
  // One handed over already waits for this opening; with no project named, it opens now.
  OpenWaitingHandOver();
}

void TfrmOvrimoReader::closeEvent(QCloseEvent* aEvent) {
  if (!FClosed && FUpdateWizard) {
    // The update ends first: once its files have begun to move, the wizard does not close
    // before they are all in (or all back). The window closes once the wizard has.
    aEvent->ignore();
    connect(FUpdateWizard.data(), &QDialog::finished, this, &QWidget::close,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    FUpdateWizard->close();
    return;
  }
  aEvent->accept();
  if (FClosed) return;
  ShutDown();
  emit Closed();
}

void TfrmOvrimoReader::ShutDown() {
  FClosed = true;
  FScrollingTitle->Stop();
  // A settings file that cannot be written is in the error log; the window closes anyway.
  SaveSettings();
  if (FOpenDialog) FOpenDialog->close();
  // An opening under way is abandoned with its manager; what was handed over is not opened.
  FOpening.reset();
  FHandedOver.clear();
  // The presentation ends with the window: nothing to show again.
  if (FManager) FManager->SetMainWindow(nullptr);
  ReleaseManager();
}

// ---- Settings -----------------------------------------------------------------------------

void TfrmOvrimoReader::ReadSettings() {
  const TSettings settings;
  const int nota = settings.Rating();
  // Until the user has a language of the program's, the environment's is taken.
  const int lang = settings.Language(TLanguages::FromEnvironment(), FLanguage->count());
  FRating->setValue(nota);
  RatingChange(nota);
  FLanguage->setCurrentIndex(lang);
}

bool TfrmOvrimoReader::SaveSettings() {
  if (FNotaIni.isEmpty()) return false;
  TSettings settings;
  settings.SetRating(FRating->value());
  settings.SetLanguage(FLanguage->currentIndex());
  if (settings.Save()) return true;
  ExceptionLog.Log(QStringLiteral("OvrimoReader - SaveSettings - erro ao gravar ") + FNotaIni);
  return false;
}

// ---- Languages and the rating -------------------------------------------------------------

void TfrmOvrimoReader::SetLanguages() {
  const int index = FLanguage->currentIndex();
  if (FManager)
    FManager->SetLanguages(index);
  else
    TLanguages::Select(index);
}

void TfrmOvrimoReader::LanguageChosen(int aIndex) {
  if (aIndex < 0) return;
  SetLanguages();
  TLanguages::Select(aIndex);
}

void TfrmOvrimoReader::RatingChange(int aPosition) {
  const QByteArray word = RatingWord(aPosition).toUtf8();
  FRatingWord->setText(QCoreApplication::translate("od::TfrmOvrimoReader", word.constData()));
  FAmount->setText(QString::number(aPosition));
}

// ---- Opening projects ---------------------------------------------------------------------

void TfrmOvrimoReader::WatchManager() {
  // A project dropped on the viewer opens as one dropped here. Queued: the opening replaces the
  // manager, and the viewer with it, which must first have returned from its drop.
  connect(FManager.get(), &TfrmManager::ProjectDropped, this, &TfrmOvrimoReader::OpenDroppedFile,
          Qt::QueuedConnection);
  // The details window goes with the presentation.
  connect(FManager.get(), &TfrmManager::Closed, this,
          [this] { FProjectOptionsButton->setEnabled(false); });
}

void TfrmOvrimoReader::ShowProjectOptionsState() {
  FProjectOptionsButton->setEnabled(FManager && FManager->AuxProject() &&
                                    FManager->iProjectCount() > 0);
}

void TfrmOvrimoReader::ReleaseManager() {
  if (!FManager) return;
  FManager->FormClose();
  FManager.reset();
  ShowProjectOptionsState();
}

void TfrmOvrimoReader::OpenLink(const TMomentLink& aLink, bool aRaise) {
  if (FClosed) return;
  // The newest opening wins: one under way goes with its manager.
  FOpening.reset();
  if (aLink.project.isEmpty()) {
    FPages->setCurrentWidget(FPublicityPage);
    return;
  }
  const QString path = QFileInfo(aLink.project).absoluteFilePath();
  FFMMRKName = path;
  // A link to a moment plays from there, whether projects start on their own or not.
  const bool play = FAutoPlay->isChecked() || aLink.hasMoment();
  // The new project opens in a manager of its own: the lesson under way stays until the new
  // one has opened, and stays for good when it cannot be.
  FOpening = std::make_unique<TfrmManager>(FLanguage->currentIndex());
  FOpening->SetMainWindow(this);
  const QPointer<TfrmManager> manager = FOpening.get();
  manager->ProjectInc(path, [this, manager, path, aLink, play, aRaise](const TOpenResult& aResult) {
    // From the event loop, with nothing of the manager's own call under way: the manager may go.
    QMetaObject::invokeMethod(
        this,
        [this, manager, path, aLink, play, aRaise, aResult] {
          if (manager) LessonReady(manager, path, aLink, play, aRaise, aResult);
        },
        Qt::QueuedConnection);
  });
}

void TfrmOvrimoReader::OpenChosen(const QString& aPath) {
  if (FClosed) return;
  FHandedOver.clear();
  TMomentLink link;
  link.project = aPath;
  OpenLink(link);
}

void TfrmOvrimoReader::LessonReady(TfrmManager* aManager, const QString& aPath,
                                   const TMomentLink& aStart, bool aPlay, bool aRaise,
                                   const TOpenResult& aResult) {
  // Abandoned meanwhile for a newer one, or the window closed: nothing of it is shown.
  if (FClosed || aManager != FOpening.get()) return;
  std::unique_ptr<TfrmManager> fresh = std::move(FOpening);
  // Whatever else waited for this opening may open once this call has returned.
  QTimer::singleShot(0, this, &TfrmOvrimoReader::OpenWaitingHandOver);
  if (!aResult) {
    // Explained to the user by the manager; nothing of it is read. The lesson under way goes on.
    if (FManager && FManager->iProjectCount() > 0) FFMMRKName = FPresented;
    if (aRaise) Raise();
    return;
  }
  ReleaseManager();
  FManager = std::move(fresh);
  FManager->SetLanguages(FLanguage->currentIndex());
  WatchManager();
  // Whatever showed before belongs to a project that is closed now.
  ClearProject();
  FPresented = aPath;
  AddRecentProject(aPath);
  FManager->ProjectShow(0, aPlay, aStart);
  ShowProject();
  ShowProjectOptionsState();
  FPages->setCurrentWidget(FProjectPage);
  emit PresentationShown(FManager.get());
  if (!FPictureNoted && FManager->Viewer()) {
    FPictureNoted = true;
    connect(
        FManager->Viewer()->Player(), &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, this,
        [] { qCDebug(lcStartup) << "picture"; }, Qt::SingleShotConnection);
  }
  if (aRaise) Raise();
}

void TfrmOvrimoReader::ShowProject() {
  const TProjectEntry* entry = FManager ? FManager->iMarkProject() : nullptr;
  const TMarkProject* project = entry ? entry->iMarkInfo()->iProject() : nullptr;
  if (!project) return;
  FProjectText->SetLines(project->iText());
  FMediaExtension->setText(ShownName(project->iMediaFileExt()));
  // The user's own file, never the working copy it is read from.
  FProjectName->setText(entry->iFullName());
  FProjectName->setCursorPosition(0);
}

void TfrmOvrimoReader::ClearProject() {
  FProjectText->clear();
  FMediaExtension->clear();
  FProjectName->clear();
}

void TfrmOvrimoReader::OpenProjectClick() {
  if (FClosed) return;
  if (FOpenDialog) {
    FOpenDialog->raise();
    return;
  }
  auto* dialog = new QFileDialog(this, tr("Abrir projeto"));
  dialog->setObjectName(QStringLiteral("dlgOpen1"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setDefaultSuffix(QStringLiteral("mmrk"));
  dialog->setNameFilter(tr("Arquivo MMRK (*.mmrk)"));
  if (!FFMMRKName.isEmpty()) dialog->setDirectory(QFileInfo(FFMMRKName).absolutePath());
  connect(dialog, &QDialog::finished, this, [this, dialog](int aResult) {
    FOpenDialog = nullptr;
    dialog->deleteLater();
    const QStringList files = dialog->selectedFiles();
    if (aResult == QDialog::Accepted && !files.isEmpty())
      OpenChosen(files.first());
    else
      QTimer::singleShot(0, this, &TfrmOvrimoReader::OpenWaitingHandOver);
  });
  FOpenDialog = dialog;
  // Modal over this window, without an event loop of its own.
  dialog->open();
}

bool TfrmOvrimoReader::FilesDropped(const QList<QUrl>& aUrls) {
  const QString file = FirstLocalFile(aUrls);
  if (file.isEmpty()) return false;
  OpenDroppedFile(file);
  return true;
}

void TfrmOvrimoReader::OpenDroppedFile(const QString& aPath) {
  // Media plays only through its project: said, and the lesson under way goes on.
  if (const QString refusal = DroppedMediaRefusal(aPath); !refusal.isEmpty()) {
    ShowMessage(this, TMessageKind::Information, refusal);
    return;
  }
  OpenChosen(aPath);
}

void TfrmOvrimoReader::PlayClick() {
  // A project is being presented, or opens (the last one named, which this would open):
  // nothing to start.
  if ((FManager && FManager->Viewer()) || FOpening) return;
  // No project named yet: the user picks one.
  if (FFMMRKName.isEmpty()) return OpenProjectClick();
  OpenChosen(FFMMRKName);
}

void TfrmOvrimoReader::FillRecentMenu() {
  FRecentMenu->clear();
  const QStringList projects = RecentProjects();
  for (const QString& path : projects) {
    // A file name as the text ("&" is no mnemonic there), the whole path as the tooltip.
    const QString name = QFileInfo(path).fileName();
    QAction* action = FRecentMenu->addAction(
        FRecentMenu->fontMetrics()
            .elidedText(name, Qt::ElideMiddle, ScaledX(kRecentNameWidth, this))
            .replace(u'&', QStringLiteral("&&")));
    action->setToolTip(PlainToolTip(QDir::toNativeSeparators(path)));
    connect(action, &QAction::triggered, this, [this, path] { OpenRecentProject(path); });
  }
  if (projects.isEmpty())
    FRecentMenu->addAction(tr("Nenhum projeto aberto ainda"))->setEnabled(false);
}

void TfrmOvrimoReader::OpenRecentProject(const QString& aPath) {
  OpenChosen(aPath);
}

void TfrmOvrimoReader::OpenHandedProject(const QString& aLink) {
  if (FClosed || aLink.isEmpty()) return;
  FHandedOver = aLink;
  // Never inside the caller: a report of the session bus.
  QTimer::singleShot(0, this, &TfrmOvrimoReader::OpenWaitingHandOver);
}

void TfrmOvrimoReader::OpenWaitingHandOver() {
  // Tried again when the command line's project has been dealt with, when an opening is done,
  // and when the open dialog or the update wizard has gone.
  if (FClosed || FHandedOver.isEmpty() || !FArgumentDone || FOpening || FOpenDialog ||
      FUpdateWizard)
    return;
  OpenLink(ParseMomentLink(std::exchange(FHandedOver, QString())), true);
}

void TfrmOvrimoReader::Raise() {
  if (FClosed) return;
  QList<QWidget*> windows;
  if (FManager && FManager->Viewer()) {
    windows = {FManager->Acompanhamento(), FManager->Viewer()};
  } else {
    windows = {this};
  }
  // The last one raised ends on top: the viewer.
  for (QWidget* window : std::as_const(windows)) {
    if (!window) continue;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
  }
}

void TfrmOvrimoReader::ProjectOptionsClick() {
  if (!FManager || !FManager->AuxProject()) return;
  TfrmAuxProject* details = FManager->AuxProject();
  if (!details->isVisible()) CentreOnWindow(details, this);
  // Without an event loop of its own: the presentation (and the window with it) may close
  // while it is open.
  details->open();
}

void TfrmOvrimoReader::DonateClick() {
  SaveSettings();
  const QString page = MakerPage("/doacoes.html");
  if (!page.isEmpty()) ShellOpen(this, page, QStringLiteral("URL"), QString());
}

void TfrmOvrimoReader::UpdateClick() {
  if (FClosed || !UpdatesConfigured()) return;
  if (FUpdateWizard) {
    FUpdateWizard->raise();
    return;
  }
  QDialog* wizard = OpenUpdateWizard(this);
  FUpdateWizard = wizard;
  connect(wizard, &QDialog::finished, this, [this] {
    FUpdateWizard = nullptr;
    QTimer::singleShot(0, this, &TfrmOvrimoReader::OpenWaitingHandOver);
  });
}

void TfrmOvrimoReader::WhyDonateClick() {
  FDonationText->setVisible(!FDonationText->isVisible());
}

// ---- The title-bar frame ------------------------------------------------------------------

void TfrmOvrimoReader::TitleDrag() {
  // The window manager moves the window until the button is released.
  if (QWindow* window = windowHandle()) window->startSystemMove();
}

void TfrmOvrimoReader::TitleDoubleClick() {
  const bool hasBorder = !(windowFlags() & Qt::FramelessWindowHint);
  const QPoint place = pos();
  setWindowFlag(Qt::FramelessWindowHint, hasBorder);
  // A change of flags hides the window; it comes back where it was.
  move(place);
  show();
}

// ---- Events -------------------------------------------------------------------------------

bool TfrmOvrimoReader::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FPages) {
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
          FilesDropped(drop->mimeData()->urls()))
        drop->accept();
      else
        drop->ignore();
      return true;
    }
    default:
      break;
    }
  } else if (aWatched == FWhyDonate && aEvent->type() == QEvent::MouseButtonRelease) {
    WhyDonateClick();
    return true;
  } else if (aWatched == windowHandle() && aEvent->type() == QEvent::Expose &&
             windowHandle()->isExposed()) {
    // The window paints on this expose; the marker follows the paint.
    windowHandle()->removeEventFilter(this);
    QTimer::singleShot(0, this, [] { qCDebug(lcStartup) << "shown"; });
    // Framed now: placed again when the frame is not the one its place was worked out with,
    // before the presentation is laid out around it.
    if (FrameMargins(this) != FPlacedFrame) PlaceOnScreen();
    QTimer::singleShot(0, this, &TfrmOvrimoReader::OpenArgumentProject);
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace od
