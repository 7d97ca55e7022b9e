#include "desk/notas/TfrmEstatisticasOL.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/BarraFechar.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"

TfrmEstatisticasOL* frmEstatisticasOL = nullptr;

TfrmEstatisticasOL::TfrmEstatisticasOL(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai), regras_(banco) {
  setObjectName(QStringLiteral("frmEstatisticasOL"));
  setWindowTitle(QStringLiteral("Estatísticas Faturamento OL"));
  resize(760, 560);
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

// The legend names the program whatever the marks show.
void TfrmEstatisticasOL::AtualizaGrafico() {
  Series1->clear();
  for (const EstatisticasOL::Fatia& fatia : regras_.Fatias(cmbxEstatistica->currentIndex(), cmbxExibir->currentIndex())) {
    QPieSlice* fatiaPizza = Series1->append(fatia.rotulo, fatia.valor);
    fatiaPizza->setLabelVisible(true);
    const QList<QLegendMarker*> marcas = dbchrtOL->chart()->legend()->markers(Series1);
    if (!marcas.isEmpty()) marcas.last()->setLabel(fatia.programa);
  }
}

void TfrmEstatisticasOL::spdbtnCancelarClick() { close(); }

bool TfrmEstatisticasOL::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn && (objeto == dtmpckrDataIni || objeto == dtmpckrDataFim))
    dtmpckrDataIniEnter();
  return QDialog::eventFilter(objeto, evento);
}
