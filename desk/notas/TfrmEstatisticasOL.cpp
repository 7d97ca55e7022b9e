/*
 * Builds the OL statistics window around an EstatisticasOL: a selection panel, a pie chart with a
 * scrollable legend beside it, and a close bar. Store and date changes run a query through
 * Atualiza and then redraw; statistic and display changes only redraw from the rows already read.
 * AtualizaGrafico fills the pie and rebuilds the legend rows. quebraLegenda rewraps the marks to
 * the legend's text width whenever the window or the legend is resized.
 */
#include "desk/notas/TfrmEstatisticasOL.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/gui/BarraFechar.h"
#include "core/gui/Medidas.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"

TfrmEstatisticasOL* frmEstatisticasOL = nullptr;

namespace {
// The text in lines of at most `largura` pixels, broken between words, or inside a word longer
// than a line.
QString emLinhas(const QString& texto, const QFont& fonte, qreal largura) {
  // Breaks inside a word only when that word alone is wider than a line.
  QTextOption opcao;
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QStringList linhas;
  // Each paragraph between line breaks is laid out on its own, so the break that Legenda puts
  // after the program's name is kept.
  for (const QString& paragrafo : texto.split('\n')) {
    QTextLayout layout(paragrafo, fonte);
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
      linha.setLineWidth(largura);
      // Trimmed so that the space at a break neither starts nor ends a line.
      linhas << paragrafo.mid(linha.textStart(), linha.textLength()).trimmed();
    }
    layout.endLayout();
  }
  return linhas.join(u'\n');
}
}  // namespace

TfrmEstatisticasOL::TfrmEstatisticasOL(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai), regras_(banco) {
  setObjectName(QStringLiteral("frmEstatisticasOL"));
  setWindowTitle(QStringLiteral("Estatísticas Faturamento OL"));
  resize(LimitadoATela(*this, {1000, 700}));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(criaSelecao());
  layout->addWidget(criaGrafico(), 1);
  layout->addWidget(criaBotoes());
  frmEstatisticasOL = this;
  FormCreate(lojas);
}

TfrmEstatisticasOL::~TfrmEstatisticasOL() {
  if (frmEstatisticasOL == this) frmEstatisticasOL = nullptr;
}

QWidget* TfrmEstatisticasOL::criaSelecao() {
  auto* painel = new QWidget(this);
  auto* grade = new QGridLayout(painel);
  cmbxCliente = nomeia(new CaixaDeLojas(painel), "cmbxCliente");
  cmbxEstatistica = nomeia(new QComboBox(painel), "cmbxEstatistica");
  cmbxEstatistica->addItems({QStringLiteral("Valor bruto"), QStringLiteral("Valor líquido"),
                             QStringLiteral("Número de pedidos")});
  cmbxExibir = nomeia(new QComboBox(painel), "cmbxExibir");
  cmbxExibir->addItems({QStringLiteral("Valor"), QStringLiteral("Percentual"), QStringLiteral("Programa"),
                        QStringLiteral("Programa/Percentual"), QStringLiteral("Programa/Valor"),
                        QStringLiteral("Legenda"), QStringLiteral("Percentual/Total"),
                        QStringLiteral("Programa/Perc/Total")});
  rdbtnEmissaoTodas = nomeia(new QRadioButton(QStringLiteral("Todas"), painel), "rdbtnEmissaoTodas");
  rdbtnEmissaoSomente = nomeia(new QRadioButton(QStringLiteral("Entre"), painel), "rdbtnEmissaoSomente");
  dtmpckrDataIni = nomeia(new QDateEdit(painel), "dtmpckrDataIni");
  dtmpckrDataFim = nomeia(new QDateEdit(painel), "dtmpckrDataFim");
  // Both pickers report focus to eventFilter, which switches the filter to Entre.
  for (QDateEdit* picker : {dtmpckrDataIni, dtmpckrDataFim}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->installEventFilter(this);
  }

  grade->addWidget(new QLabel(QStringLiteral("Loja"), painel), 0, 0);
  // The store list spans five columns, starting at column 1.
  grade->addWidget(cmbxCliente, 0, 1, 1, 5);
  grade->addWidget(new QLabel(QStringLiteral("Estatística"), painel), 1, 0);
  grade->addWidget(cmbxEstatistica, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("Exibir"), painel), 1, 2);
  grade->addWidget(cmbxExibir, 1, 3);
  grade->addWidget(new QLabel(QStringLiteral("Data de emissão"), painel), 2, 0);
  grade->addWidget(rdbtnEmissaoTodas, 2, 1);
  auto* entre = new QHBoxLayout;
  entre->addWidget(rdbtnEmissaoSomente);
  entre->addWidget(dtmpckrDataIni);
  entre->addWidget(new QLabel(QStringLiteral("e"), painel));
  entre->addWidget(dtmpckrDataFim);
  entre->addStretch();
  grade->addLayout(entre, 2, 2, 1, 4);
  return painel;
}

QWidget* TfrmEstatisticasOL::criaGrafico() {
  auto* grafico = new QChart;
  grafico->setTitle(QStringLiteral("Faturamento OL por programa"));
  QFont fonte(QStringLiteral("Arial"));
  fonte.setBold(true);
  grafico->setTitleFont(fonte);
  grafico->setTitleBrush(Qt::blue);
  // A square background with no frame, so the chart meets the legend without a border.
  grafico->setBackgroundRoundness(0);
  grafico->setBackgroundPen(Qt::NoPen);
  Series1 = nomeia(new QPieSeries(grafico), "Series1");
  Series1->setName(QStringLiteral("OL"));
  grafico->addSeries(Series1);
  // The chart's own legend holds a dozen marks and cuts the rest: the window keeps its own.
  grafico->legend()->hide();
  auto* painel = new QWidget(this);
  dbchrtOL = nomeia(new QChartView(grafico, painel), "dbchrtOL");
  dbchrtOL->setRenderHint(QPainter::Antialiasing);
  scrbxLegenda = nomeia(new QScrollArea(painel), "scrbxLegenda");
  scrbxLegenda->setWidgetResizable(true);
  scrbxLegenda->setFrameShape(QFrame::NoFrame);
  scrbxLegenda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The legend's own resizes rewrap the marks, not only the window's resizes.
  scrbxLegenda->installEventFilter(this);
  auto* layout = new QHBoxLayout(painel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbchrtOL, 3);
  layout->addWidget(scrbxLegenda, 2);
  return painel;
}

QWidget* TfrmEstatisticasOL::criaBotoes() {
  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmEstatisticasOL::spdbtnCancelarClick);
  return pnlBotoes;
}

void TfrmEstatisticasOL::FormCreate(const QList<EntradaLoja>& lojas) {
  // Controls are set before any signal is connected, so setup runs no query; the call at the end
  // refreshes once.
  dtmpckrDataIni->setDate(QDate::currentDate());
  dtmpckrDataFim->setDate(QDate::currentDate());
  rdbtnEmissaoTodas->setChecked(true);
  // The first entry stands for every store; cmbxClienteChange treats index 0 as SemLoja.
  cmbxCliente->addItem(QStringLiteral("<Todas as lojas>"), SemLoja);
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
  cmbxCliente->setCurrentIndex(0);

  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  // A date change queries again even while Todas is checked, although the dates then do not count.
  connect(dtmpckrDataIni, &QDateEdit::dateChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  connect(dtmpckrDataFim, &QDateEdit::dateChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  // Statistic and display changes redraw from the stored rows, without a query.
  connect(cmbxEstatistica, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxEstatisticaClick);
  connect(cmbxExibir, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxEstatisticaClick);
  // A radio button checked, by a click or by entering a picker, refreshes once.
  for (QRadioButton* botao : {rdbtnEmissaoTodas, rdbtnEmissaoSomente})
    connect(botao, &QRadioButton::toggled, this, [this](bool marcado) {
      // Switching buttons emits toggled twice, off for one button and on for the other; only the
      // on signal refreshes.
      if (marcado) rdbtnEmissaoTodasClick();
    });
  cmbxClienteChange();
}

void TfrmEstatisticasOL::cmbxClienteChange() {
  const int indice = cmbxCliente->currentIndex();
  // Index 0 is the all-stores entry and -1 means nothing is chosen; both query every store.
  const int loja = indice <= 0 ? SemLoja : cmbxCliente->currentData().toInt();
  regras_.Atualiza(loja, rdbtnEmissaoSomente->isChecked(), dtmpckrDataIni->date(), dtmpckrDataFim->date());
  AtualizaGrafico();
}

void TfrmEstatisticasOL::cmbxEstatisticaClick() { AtualizaGrafico(); }

void TfrmEstatisticasOL::rdbtnEmissaoTodasClick() { cmbxClienteChange(); }

// Checking Entre triggers the toggled refresh only if it was not already checked; a date change in
// the picker refreshes through dateChanged.
void TfrmEstatisticasOL::dtmpckrDataIniEnter() { rdbtnEmissaoSomente->setChecked(true); }

// The marks are read in the legend, whole: beside the pie, long program names and thin slices
// would cut or cover one another.
void TfrmEstatisticasOL::AtualizaGrafico() {
  // Emptied first so that slices of the previous statistic do not remain.
  Series1->clear();
  const int exibir = cmbxExibir->currentIndex();
  const QList<EstatisticasOL::Fatia> fatias = regras_.Fatias(cmbxEstatistica->currentIndex(), exibir);
  legendas_.clear();
  QList<QColor> cores;
  for (const EstatisticasOL::Fatia& fatia : fatias) {
    // cores.size() is the index of the slice being added, so slice 0 takes the first colour.
    cores << EstatisticasOL::CorDaFatia(int(cores.size()), int(fatias.size()));
    Series1->append(fatia.rotulo, fatia.valor)->setBrush(cores.last());
    legendas_ << EstatisticasOL::Legenda(fatia, exibir);
  }
  preencheLegenda(cores);
}

// One row per slice: its colour, then its mark (lblLegenda0, shpLegenda0 for the first).
void TfrmEstatisticasOL::preencheLegenda(const QList<QColor>& cores) {
  // A new content widget each time; setWidget frees the previous one along with its rows.
  auto* conteudo = new QWidget;
  auto* grade = new QGridLayout(conteudo);
  grade->setAlignment(Qt::AlignTop);
  grade->setColumnStretch(1, 1);
  // The colour square is one text line high, the same side that larguraTextoLegenda subtracts.
  const int lado = fontMetrics().height();
  for (int i = 0; i < cores.size(); ++i) {
    auto* cor = nomeia(new QFrame(conteudo), ("shpLegenda" + QByteArray::number(i)).constData());
    cor->setFrameShape(QFrame::Box);
    cor->setFixedSize(lado, lado);
    QPalette paleta = cor->palette();
    paleta.setColor(QPalette::Window, cores[i]);
    cor->setPalette(paleta);
    cor->setAutoFillBackground(true);
    auto* texto = nomeia(new QLabel(conteudo), ("lblLegenda" + QByteArray::number(i)).constData());
    // Plain text, so a program name is shown as written even if it looks like markup.
    texto->setTextFormat(Qt::PlainText);
    grade->addWidget(cor, i, 0, Qt::AlignTop);
    grade->addWidget(texto, i, 1, Qt::AlignTop);
  }
  scrbxLegenda->setWidget(conteudo);
  // The labels were created empty; this fills them, wrapped to the current width.
  quebraLegenda();
}

// Each mark in lines as wide as the legend leaves for text.
void TfrmEstatisticasOL::quebraLegenda() {
  QWidget* conteudo = scrbxLegenda->widget();
  if (!conteudo) return;
  const int largura = larguraTextoLegenda();
  // Labels are found by the names preencheLegenda gave them, so index i pairs each mark with its
  // own row.
  for (int i = 0; i < legendas_.size(); ++i)
    if (auto* texto = conteudo->findChild<QLabel*>(QStringLiteral("lblLegenda%1").arg(i)))
      texto->setText(emLinhas(legendas_[i], texto->font(), largura));
}

// The legend's width less its scroll bar, its margins and the colour beside the text; a line
// holds one character at least.
int TfrmEstatisticasOL::larguraTextoLegenda() const {
  const QWidget* conteudo = scrbxLegenda->widget();
  const auto* grade = conteudo ? qobject_cast<const QGridLayout*>(conteudo->layout()) : nullptr;
  const QMargins margens = grade ? grade->contentsMargins() : QMargins();
  const int espaco = grade ? grade->horizontalSpacing() : 0;
  // The scroll bar's width is always subtracted, so the text already fits when a long legend
  // brings the bar in.
  const int barra = scrbxLegenda->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrbxLegenda);
  // For example, a legend 400 wide with no frame, a bar of 16, margins of 9 and 9, text 16 high
  // and spacing 6 leaves 400-16-18-16-6 = 344 pixels.
  const int largura = scrbxLegenda->width() - 2 * scrbxLegenda->frameWidth() - barra - margens.left() -
                      margens.right() - fontMetrics().height() - espaco;
  // A very narrow legend still gets the width of the widest character, so emLinhas never gets less
  // than one character's width.
  return std::max(largura, fontMetrics().maxWidth());
}

// The lines of the legend follow its width.
void TfrmEstatisticasOL::FormResize() { quebraLegenda(); }

void TfrmEstatisticasOL::spdbtnCancelarClick() { close(); }

void TfrmEstatisticasOL::resizeEvent(QResizeEvent* evento) {
  // Window resizes rewrap the legend's marks.
  QDialog::resizeEvent(evento);
  FormResize();
}

bool TfrmEstatisticasOL::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::Resize && objeto == scrbxLegenda) FormResize();
  // Focus entering either picker switches the filter to Entre.
  if (evento->type() == QEvent::FocusIn && (objeto == dtmpckrDataIni || objeto == dtmpckrDataFim))
    dtmpckrDataIniEnter();
  return QDialog::eventFilter(objeto, evento);
}
