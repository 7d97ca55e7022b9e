#include "desk/notas/TfrmEstatisticasOL.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QRadioButton>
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
// than a line: the legend cuts a line it cannot fit instead of breaking it.
QString emLinhas(const QString& texto, const QFont& fonte, qreal largura) {
  QTextOption opcao;
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QStringList linhas;
  for (const QString& paragrafo : texto.split('\n')) {
    QTextLayout layout(paragrafo, fonte);
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
      linha.setLineWidth(largura);
      linhas << paragrafo.mid(linha.textStart(), linha.textLength()).trimmed().toHtmlEscaped();
    }
    layout.endLayout();
  }
  return linhas.join(QStringLiteral("<br>"));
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
  for (QDateEdit* picker : {dtmpckrDataIni, dtmpckrDataFim}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->installEventFilter(this);
  }

  grade->addWidget(new QLabel(QStringLiteral("Loja"), painel), 0, 0);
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
  grafico->setBackgroundRoundness(0);
  grafico->setBackgroundPen(Qt::NoPen);
  grafico->legend()->setAlignment(Qt::AlignRight);
  Series1 = nomeia(new QPieSeries(grafico), "Series1");
  Series1->setName(QStringLiteral("OL"));
  grafico->addSeries(Series1);
  dbchrtOL = nomeia(new QChartView(grafico, this), "dbchrtOL");
  dbchrtOL->setRenderHint(QPainter::Antialiasing);
  return dbchrtOL;
}

QWidget* TfrmEstatisticasOL::criaBotoes() {
  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmEstatisticasOL::spdbtnCancelarClick);
  return pnlBotoes;
}

void TfrmEstatisticasOL::FormCreate(const QList<EntradaLoja>& lojas) {
  dtmpckrDataIni->setDate(QDate::currentDate());
  dtmpckrDataFim->setDate(QDate::currentDate());
  rdbtnEmissaoTodas->setChecked(true);
  cmbxCliente->addItem(QStringLiteral("<Todas as lojas>"), SemLoja);
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
  cmbxCliente->setCurrentIndex(0);

  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  connect(dtmpckrDataIni, &QDateEdit::dateChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  connect(dtmpckrDataFim, &QDateEdit::dateChanged, this, &TfrmEstatisticasOL::cmbxClienteChange);
  connect(cmbxEstatistica, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxEstatisticaClick);
  connect(cmbxExibir, &QComboBox::currentIndexChanged, this, &TfrmEstatisticasOL::cmbxEstatisticaClick);
  // A radio button checked, by a click or by entering a picker, refreshes once.
  for (QRadioButton* botao : {rdbtnEmissaoTodas, rdbtnEmissaoSomente})
    connect(botao, &QRadioButton::toggled, this, [this](bool marcado) {
      if (marcado) rdbtnEmissaoTodasClick();
    });
  cmbxClienteChange();
}

void TfrmEstatisticasOL::cmbxClienteChange() {
  const int indice = cmbxCliente->currentIndex();
  const int loja = indice <= 0 ? SemLoja : cmbxCliente->currentData().toInt();
  regras_.Atualiza(loja, rdbtnEmissaoSomente->isChecked(), dtmpckrDataIni->date(), dtmpckrDataFim->date());
  AtualizaGrafico();
}

void TfrmEstatisticasOL::cmbxEstatisticaClick() { AtualizaGrafico(); }

void TfrmEstatisticasOL::rdbtnEmissaoTodasClick() { cmbxClienteChange(); }

void TfrmEstatisticasOL::dtmpckrDataIniEnter() { rdbtnEmissaoSomente->setChecked(true); }

// The marks are read in the legend, whole: beside the pie, long program names and thin slices
// would cut or cover one another.
void TfrmEstatisticasOL::AtualizaGrafico() {
  Series1->clear();
  QLegend* legenda = dbchrtOL->chart()->legend();
  const qreal largura = larguraTextoLegenda();
  const int exibir = cmbxExibir->currentIndex();
  for (const EstatisticasOL::Fatia& fatia : regras_.Fatias(cmbxEstatistica->currentIndex(), exibir)) {
    Series1->append(fatia.rotulo, fatia.valor);
    legenda->markers(Series1).last()->setLabel(emLinhas(EstatisticasOL::Legenda(fatia, exibir), legenda->font(), largura));
  }
}

// Beside the pie the legend takes at most 40 % of the chart's inner width; its margins, its
// colour mark (half a line high) and the spaces around mark and text take their part of that.
qreal TfrmEstatisticasOL::larguraTextoLegenda() const {
  QChart* grafico = dbchrtOL->chart();
  QLegend* legenda = grafico->legend();
  qreal esquerda = 0, topo = 0, direita = 0, base = 0;
  grafico->layout()->getContentsMargins(&esquerda, &topo, &direita, &base);
  const qreal interna = dbchrtOL->width() - grafico->margins().left() - grafico->margins().right() - esquerda - direita;
  legenda->layout()->getContentsMargins(&esquerda, &topo, &direita, &base);
  const QFontMetricsF metricas(legenda->font());
  return std::max(0.4 * interna - esquerda - direita - metricas.height() / 2 - 18, metricas.maxWidth());
}

// The lines of the legend follow the chart's width.
void TfrmEstatisticasOL::FormResize() { AtualizaGrafico(); }

void TfrmEstatisticasOL::spdbtnCancelarClick() { close(); }

void TfrmEstatisticasOL::resizeEvent(QResizeEvent* evento) {
  QDialog::resizeEvent(evento);
  FormResize();
}

bool TfrmEstatisticasOL::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn && (objeto == dtmpckrDataIni || objeto == dtmpckrDataFim))
    dtmpckrDataIniEnter();
  return QDialog::eventFilter(objeto, evento);
}
