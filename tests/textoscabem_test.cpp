// Every window of the four programs, opened with rows as long as their fields allow: every label,
// button, check box, group caption and grid header shows its whole text, measured with the
// window's own fonts and the style's margins. The windows opened are compared with the window
// classes of the source tree, so that a new window cannot be left out.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <set>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "core/gui/TfrmMensagem.h"
#include "core/gui/TfrmMensagens.h"
#include "core/gui/TfrmProgresso.h"
#include "desk/comum/TfrmAguarde.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "desk/configuracao/TfrmParametrosSistema.h"
#include "desk/devolucoes/TfrmDevolucoes.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "desk/envio/TfrmTransmissaoMensagens.h"
#include "desk/notas/TfrmBoletoBancario.h"
#include "desk/notas/TfrmEspelhoNF.h"
#include "desk/notas/TfrmEstatisticasOL.h"
#include "desk/notas/TfrmTitPag.h"
#include "desk/pedidos/GradesPedidos.h"
#include "desk/pedidos/TfrmAplicarPromoNegoc.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/pedidos/TfrmValidacaoPedido.h"
#include "desk/principal/TfrmAbout.h"
#include "desk/principal/TfrmLogs.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmLayout.h"
#include "desk/produtos/TfrmPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "desk/relatorio/TfrmSelecaoDados.h"
#include "installer/TfrmInstalacao.h"
#include "structure_tool/UEstruturaTabelas.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
// The texts as the user reads them: "&" marks the mnemonic, "&&" is an "&".
QString semMnemonico(QString texto) {
  texto.replace(QLatin1String("&&"), QString(QChar(1)));
  texto.remove(u'&');
  return texto.replace(QChar(1), u'&');
}

int larguraDoTexto(const QFontMetrics& fonte, const QString& texto) {
  int largura = 0;
  for (const QString& linha : texto.split(u'\n')) largura = qMax(largura, fonte.horizontalAdvance(linha));
  return largura;
}

// What a control needs against what it has, with the style's margins.
struct Medida {
  QString texto;
  int precisa = 0, tem = 0;
};

std::optional<Medida> rotulo(const QLabel& l) {
  if (l.text().isEmpty() || !l.pixmap().isNull() || l.textFormat() == Qt::RichText ||
      (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text())))
    return std::nullopt;
  const QString texto = l.buddy() ? semMnemonico(l.text()) : l.text();
  int recuo = l.indent();
  if (recuo < 0) recuo = l.frameWidth() > 0 ? l.fontMetrics().horizontalAdvance(u'x') / 2 : 0;
  const int tem = l.contentsRect().width() - 2 * l.margin() - recuo;
  if (!l.wordWrap()) return Medida{texto, larguraDoTexto(l.fontMetrics(), texto), tem};
  // A wrapped text must at least have room for each of its words.
  int palavra = 0;
  for (const QString& p : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    palavra = qMax(palavra, l.fontMetrics().horizontalAdvance(p));
  return Medida{texto, palavra, tem};
}

std::optional<Medida> botao(const QAbstractButton& b) {
  if (b.text().isEmpty()) return std::nullopt;
  const QString texto = semMnemonico(b.text());
  const QSize conteudo(larguraDoTexto(b.fontMetrics(), texto) +
                           (b.icon().isNull() ? 0 : b.iconSize().width() + 4),
                       b.fontMetrics().height());
  QSize precisa;
  if (auto* p = qobject_cast<const QPushButton*>(&b)) {
    // The style's margins around the text; its least width of a button is no text's need.
    const int margens = p->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p) +
                        2 * p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p);
    precisa = QSize(conteudo.width() + margens, 0);
  } else if (auto* t = qobject_cast<const QToolButton*>(&b)) {
    QStyleOptionToolButton opcao;
    opcao.initFrom(t);
    opcao.text = texto;
    opcao.toolButtonStyle = t->toolButtonStyle();
    precisa = t->style()->sizeFromContents(QStyle::CT_ToolButton, &opcao, conteudo, t);
  } else {
    QStyleOptionButton opcao;
    opcao.initFrom(&b);
    opcao.text = texto;
    const QStyle::ContentsType tipo =
        qobject_cast<const QCheckBox*>(&b) ? QStyle::CT_CheckBox : QStyle::CT_RadioButton;
    precisa = b.style()->sizeFromContents(tipo, &opcao, conteudo, &b);
  }
  return Medida{texto, precisa.width(), b.width()};
}

std::optional<Medida> grupo(const QGroupBox& g) {
  if (g.title().isEmpty()) return std::nullopt;
  QStyleOptionGroupBox opcao;
  opcao.initFrom(&g);
  opcao.text = semMnemonico(g.title());
  opcao.subControls = QStyle::SC_GroupBoxLabel | (g.isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
  opcao.lineWidth = 1;
  opcao.textAlignment = g.alignment();
  const QRect r = g.style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, &g);
  return Medida{opcao.text, r.left() + larguraDoTexto(g.fontMetrics(), opcao.text), g.width()};
}

// The cuts of one window, "control: text (needs N px, has M)".
QStringList cortes(QWidget& janela) {
  QStringList lista;
  auto anota = [&](const QWidget& w, const std::optional<Medida>& m) {
    if (m && m->precisa > m->tem)
      lista << QStringLiteral("%1 \"%2\": precisa de %3 px, tem %4")
                   .arg(w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName(),
                        m->texto)
                   .arg(m->precisa)
                   .arg(m->tem);
  };
  for (QWidget* w : janela.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&janela) || w->width() <= 0) continue;
    // The cells' own editors and the views' inner parts are not the window's texts.
    if (qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) anota(*l, rotulo(*l));
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QComboBox*>(w->parentWidget()))
      anota(*b, botao(*b));
    if (auto* g = qobject_cast<QGroupBox*>(w)) anota(*g, grupo(*g));
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
      const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) == 0) continue;
        const QString texto = h->model()->headerData(s, Qt::Horizontal).toString();
        if (texto.isEmpty()) continue;
        anota(*h->parentWidget(), Medida{texto, larguraDoTexto(h->fontMetrics(), texto) + 2 * margem, h->sectionSize(s)});
      }
    }
  }
  return lista;
}

// A value no longer than its column's width in characters shows whole, "column row: text (...)".
QStringList cortesDeCelulas(const QTableView& grade, const QList<ColunaDaGrade>& colunas) {
  QStringList lista;
  const int margem = 2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1);
  const QAbstractItemModel& modelo = *grade.model();
  for (int c = 0; c < colunas.size(); ++c)
    for (int l = 0; l < modelo.rowCount(); ++l) {
      const QString valor = modelo.index(l, c).data().toString();
      const int precisa = grade.fontMetrics().horizontalAdvance(valor) + margem;
      if (valor.size() <= colunas[c].largura && precisa > grade.columnWidth(c))
        lista << QStringLiteral("%1 %2 linha %3 \"%4\": precisa de %5 px, tem %6")
                     .arg(grade.objectName(), colunas[c].rotulo)
                     .arg(l)
                     .arg(valor)
                     .arg(precisa)
                     .arg(grade.columnWidth(c));
    }
  return lista;
}

// The window classes of the four programs, by the names their first platform gave them.
std::set<std::string> classesDeJanela() {
  std::set<std::string> classes;
  const QRegularExpression declaracao(QStringLiteral("^class (T(?:frm|Form)\\w*) : public Q"),
                                      QRegularExpression::MultilineOption);
  for (const char* pasta : {"core", "desk", "transmission", "installer", "updater", "structure_tool"}) {
    QDirIterator it(QStringLiteral(SOURCE_DIR "/") + QLatin1String(pasta), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile arquivo(it.next());
      if (!arquivo.open(QIODevice::ReadOnly)) continue;
      auto achados = declaracao.globalMatch(QString::fromUtf8(arquivo.readAll()));
      while (achados.hasNext()) classes.insert(achados.next().captured(1).toStdString());
    }
  }
  return classes;
}

// A text of capitals as long as its field, as names and descriptions are kept.
QString texto(int caracteres) {
  QString t;
  while (t.size() < caracteres) t += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return t.left(caracteres);
}

class TextosCabem : public ::testing::Test {
 protected:
  void SetUp() override {
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
    preencheLinhas();
  }
  // Rows as long as their fields allow.
  void preencheLinhas() {
    insere(QStringLiteral("DISTRIBUIDORAS"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                                              {"NOME_ENTIDADE_COMERCIAL", "DISTRIBUIDORA NORTE " + texto(40)}});
    insere(QStringLiteral("CLIENTES"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                                        {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                                        {"NOME_ENTIDADE_COMERCIAL", "DROGARIA " + texto(51)},
                                        {"CNPJ", "88888888888888"},
                                        {"UF", "RJ"}});
    const QDateTime quando(QDate(2026, 12, 28), QTime(23, 58, 58));
    const QVariantList chave{ProgramaDesk::Filial, ProgramaDesk::Loja, 88888888888.0};
    insere(QStringLiteral("PEDIDOS_DE_VENDA"), {{"CODIGO_DA_ENT_COMERCIAL_1", chave[0]},
                                                {"CODIGO_DA_ENT_COMERCIAL_2", chave[1]},
                                                {"NUMERO_DO_PEDIDO", chave[2]},
                                                {"DATA_GERACAO_DO_PEDIDO", quando},
                                                {"DATA_ENVIO_DO_PEDIDO", quando},
                                                {"QUANTIDADE_ITENS", 9999},
                                                {"UNIDADES_ITENS", 999999},
                                                {"VALOR_TOTAL_DO_PEDIDO", 9999999.99},
                                                {"VALOR_LIQUIDO_DO_PEDIDO", 9999999.99},
                                                {"VALOR_TOTAL_ATENDIDO", 9999999.99},
                                                {"PEDIDO_NEGOCIADO", "888888"},
                                                {"NUMERO_DO_PEDIDO_NORVA", "888888888888"}});
    insere(QStringLiteral("STATUS_EM_PEDIDOS"), {{"CODIGO_DA_ENT_COMERCIAL_1", chave[0]},
                                                 {"CODIGO_DA_ENT_COMERCIAL_2", chave[1]},
                                                 {"NUMERO_DO_PEDIDO", chave[2]},
                                                 {"HORARIO", quando},
                                                 {"CODIGO_DO_STATUS", "Retorno de pedido atualizado"}});
    insere(QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"), {{"CODIGO_DA_ENT_COMERCIAL_1", chave[0]},
                                                          {"CODIGO_DA_ENT_COMERCIAL_2", chave[1]},
                                                          {"NUMERO_DO_PEDIDO", chave[2]},
                                                          {"CODIGO_DO_PRODUTO", 888888},
                                                          {"DESCRICAO_DO_PRODUTO", texto(40)},
                                                          {"QUANTIDADE_SOLICITADA", 99999},
                                                          {"QUANTIDADE_ATENDIDA", 99999},
                                                          {"PRECO_TOTAL_ITEM_SOLICITA", 999999.99},
                                                          {"PRECO_TOTAL_ITEM_ATENDIDO", 999999.99}});
  }

  void insere(const QString& tabela, const QList<QPair<const char*, QVariant>>& valores) {
    Table t(banco, tabela);
    t.open();
    t.append();
    for (const auto& [campo, valor] : valores) {
      Field& f = t.fieldByName(QLatin1String(campo));
      if (valor.typeId() == QMetaType::QDateTime)
        f.setAsDateTime(valor.toDateTime());
      else if (valor.typeId() == QMetaType::Double)
        f.setAsFloat(valor.toDouble());
      else if (valor.typeId() == QMetaType::Int)
        f.setAsInteger(valor.toInt());
      else
        f.setAsString(valor.toString());
    }
    t.post();
    SalvaTabela(t);
  }

  QList<EntradaLoja> lojas() const {
    return {{QStringLiteral("DISTRIBUIDORA NORTE ") + texto(40) + QStringLiteral(" - 9999999 - DROGARIA ") +
                 texto(51),
             9999999},
            {QStringLiteral("NORVA MATRIZ - 1234 - DROGARIA CENTRAL"), ProgramaDesk::Loja}};
  }

  // Measures a window that stands on its own, shown at its size.
  void mede(QWidget& janela) {
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QCoreApplication::processEvents();
    confere(janela);
  }
  // Measures the modal window that `abre` shows, then closes it.
  void medeModal(const std::function<void()>& abre, const std::function<void(QWidget&)>& tambem = {}) {
    bool vista = false;
    QTimer::singleShot(0, [&] {
      QWidget* janela = QApplication::activeModalWidget();
      ASSERT_NE(janela, nullptr);
      vista = true;
      QCoreApplication::processEvents();
      confere(*janela);
      if (tambem) tambem(*janela);
      if (auto* dialogo = qobject_cast<QDialog*>(janela)) dialogo->done(mrCancel);
    });
    abre();
    EXPECT_TRUE(vista);
  }
  void confere(QWidget& janela) {
    const QString classe = QString::fromLatin1(janela.metaObject()->className());
    abertas.insert(classe.toStdString());
    for (const QString& corte : cortes(janela)) ADD_FAILURE() << (classe + QStringLiteral(": ") + corte).toStdString();
  }

  ProgramaDesk programa;
  Database banco;
  std::set<std::string> abertas;
};

TEST_F(TextosCabem, TodasAsJanelasMostramSeusTextosInteiros) {
  TfrmMensagem caixa;
  RespostasMensagem::desativa();
  medeModal([] {
    MostraMensagem(QStringLiteral("Quantidade solicitada"), QStringLiteral("Confirma a quantidade 99999999999999?"),
                   mtConfirmation, mbYes | mbNo);
  });
  RespostasMensagem::ativa();
  {
    TfrmProgresso progresso;
    mede(progresso);
  }
  {
    auto* mensagens = TfrmMensagens::Mostra(QStringLiteral("Pacote importado"));
    mede(*mensagens);
    delete mensagens;
  }

  TfrmPrincipal principal;
  AbrePrincipal(principal, programa.dados());
  principal.resize(1366, 768);
  principal.cmbxCliente->setCurrentIndex(0);
  mede(principal);
  principal.pgcntrlPrincipal->setCurrentIndex(1);
  confere(principal);
  principal.pgcntrlPrincipal->setCurrentIndex(0);

  {
    TfrmSplash splash;
    mede(splash);
  }
  {
    TfrmAguarde aguarde;
    aguarde.MostraAguarde(QStringLiteral("Aguarde, consultando os dados..."));
    mede(aguarde);
  }
  {
    TfrmQtdeSolicitada prompt;
    medeModal([&prompt] {
      double quantidade = 99999999999999;
      bool localizar = false, negociada = true;
      prompt.SolicitaQuantidade(texto(40), u'\r', quantidade, localizar, negociada);
    });
    medeModal([&prompt] {
      QString busca;
      prompt.BuscaProduto(u'M', busca);
    });
  }
  medeModal([this] {
    int ent1 = 0;
    double ent2 = 0;
    QString promocao, textoLoja;
    SelecionaLoja(banco, true, ent1, ent2, promocao, textoLoja);
  });
  {
    TfrmItensEPromocoes promocoes;
    mede(promocoes);
  }
  for (auto* janela : std::initializer_list<QWidget*>{
           new TfrmAbout, new TfrmAplicarPromoNegoc, new TfrmArquivoLojas(banco), new TfrmLogs(banco),
           new TfrmParametrosSistema(banco), new TfrmBoletoBancario, new TfrmDupPed(principal.dados()),
           new TfrmLayout(*principal.paginaProdutos),
           new TfrmValidacaoPedido({{{"888888", "888888", texto(40), "99999", "99999"}},
                                    {{"888888", "888888", texto(40), "9.999.999,99", "9.999.999,99"}},
                                    {{"888888", "888888", texto(40)}}}),
           new TfrmSelecaoDados(banco, lojas()), new TfrmEspelhoNF(banco, lojas()), new TfrmEstatisticasOL(banco, lojas()),
           new TfrmTitPag(banco, lojas()), new TfrmTransmissaoMensagens(banco, lojas()), new TfrmDevolucoes(banco, lojas()),
           new TfrmPromocoes(banco, lojas(), 9999999, 0),
           new TfrmPedidoTransmitir(banco, lojas(), 9999999, {}, {})}) {
    std::unique_ptr<QWidget> dona(janela);
    mede(*janela);
  }
  {
    EstadoTransmissao estado;
    TfrmComunicacao comunicacao(banco, estado);
    comunicacao.MostraArquivo(QStringLiteral("40_CCA0001001000123420261228.ZIP"));
    mede(comunicacao);
  }
  {
    TfrmInstalacao instalacao(programa.pasta() + QStringLiteral("PSetupLojasC"));
    mede(instalacao);
  }
  {
    TForm1 moldura;
    mede(moldura);
  }

  // Dates, numbers and codes show whole in the grids that list them.
  principal.pgcntrlPrincipal->setCurrentIndex(1);
  const std::pair<QTableView*, QList<ColunaDaGrade>> grades[] = {
      {principal.gridPedidos, GradesPedidos::ColunasPedidos()},
      {principal.gridPedStatus, GradesPedidos::ColunasStatus()},
      {principal.gridPEDITENS, GradesPedidos::ColunasItens()}};
  for (const auto& [grade, colunas] : grades) {
    EXPECT_GT(grade->model()->rowCount(), 0) << grade->objectName().toStdString();
    for (const QString& corte : cortesDeCelulas(*grade, colunas)) ADD_FAILURE() << corte.toStdString();
  }
  medeModal([this] {
    int ent1 = 0;
    double ent2 = 0;
    QString promocao, textoLoja;
    SelecionaLoja(banco, false, ent1, ent2, promocao, textoLoja);
  }, [](QWidget& janela) {
    auto* lojas = janela.findChild<QTableView*>(QStringLiteral("gridLojas"));
    ASSERT_NE(lojas, nullptr);
    // The CNPJ's mask adds four characters to its 14 digits.
    const QList<ColunaDaGrade> colunas{{"NORVA", "Norva", {}, 12}, {"CODIGO_DA_ENT_COMERCIAL_2", "Loja", {}, 8},
                                       {"NOME_ENTIDADE_COMERCIAL", "Nome", {}, 32}, {"CNPJ", "CNPJ", {}, 18}};
    for (const QString& corte : cortesDeCelulas(*lojas, colunas)) ADD_FAILURE() << corte.toStdString();
  });

  // The updater shows the message box alone, measured above.
  const std::set<std::string> fonte = classesDeJanela();
  EXPECT_EQ(abertas, fonte);
  QStringList nomes;
  for (const std::string& n : abertas) nomes << QString::fromStdString(n);
  std::printf("Janelas abertas (%d): %s\n", int(nomes.size()), qPrintable(nomes.join(u' ')));
}
}  // namespace
