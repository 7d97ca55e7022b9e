/*
 * Holds the store editor's three tables and the rules on them. The constructor sets up the
 * CLIENTES events: a calculated situation text, a check before each post and a save after it. It
 * also makes the delivery routes a read-only detail of CLIENTES, keyed by branch and store code.
 * FormCreate opens the tables and Fecha closes them in reverse order. Saving walks every store and
 * writes its configuration keys into an INI image that is loaded first from the existing file.
 * Reading checks the whole file first, then edits every store inside one database transaction,
 * rolling it back on any error. VoltaALinha puts the cursor back after each pass.
 */
#include "desk/configuracao/ArquivoLojas.h"

#include <QDir>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/ImportacaoEmCurso.h"
#include "core/SelecionaPasta.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "desk/configuracao/ConfiguracaoLojas.h"

namespace {
const QString TituloConfig = QStringLiteral("Configurações do sistema gerencial");

Field& campo(const DataSet& t, const char* nome) { return t.fieldByName(QLatin1String(nome)); }

void avisa(const QString& texto) { MostraMensagem(TituloConfig, texto, mtWarning, mbOK); }

// The table's cursor returns to the row it was on, however the pass over the stores ends.
class VoltaALinha {
 public:
  // A bookmark is taken only when the table has rows; -1 marks that there is no row to return to.
  explicit VoltaALinha(Table& t) : t_(t), linha_(t.isEmpty() ? -1 : t.bookmark()) {}
  ~VoltaALinha() {
    // The destructor swallows exceptions because it may run while an exception is already
    // unwinding the stack.
    try {
      if (linha_ >= 0 && t_.bookmarkValid(linha_)) t_.gotoBookmark(linha_);
    } catch (const std::exception&) {
    }
  }

 private:
  Table& t_;
  DataSet::Bookmark linha_;
};
}  // namespace

ArquivoLojas::ArquivoLojas(Database& banco)
    : tblDISTRIBUIDORAS(banco, QStringLiteral("DISTRIBUIDORAS")),
      tblCLIENTES(banco, QStringLiteral("CLIENTES")),
      tblROTAS_DE_ENTREGA(banco, QStringLiteral("ROTAS_DE_ENTREGA")) {
  tblCLIENTES.addCalculatedField(QStringLiteral("SITUACAODesc"), TipoCampo::Texto, 10);
  tblCLIENTES.onCalcFields = [this](DataSet& t) { tblCLIENTESCalcFields(t); };
  tblCLIENTES.beforePost = [this](DataSet& t) { tblCLIENTESBeforePost(t); };
  tblCLIENTES.afterPost = [](DataSet& t) { SalvaTabela(t); };
  tblROTAS_DE_ENTREGA.setReadOnly(true);
  // Linked by both codes, the route rows follow the store that CLIENTES is positioned on.
  tblROTAS_DE_ENTREGA.setMasterSource(&tblCLIENTES, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2"));
}

void ArquivoLojas::FormCreate() {
  tblDISTRIBUIDORAS.open();
  tblCLIENTES.open();
  tblROTAS_DE_ENTREGA.open();
}

void ArquivoLojas::Fecha() {
  // The detail table is closed before its master, and opening runs in the opposite order.
  tblROTAS_DE_ENTREGA.close();
  tblCLIENTES.close();
  tblDISTRIBUIDORAS.close();
}

void ArquivoLojas::tblCLIENTESBeforePost(DataSet& t) {
  // A store with no promotions update date also loses its coverage update date when it is posted.
  if (campo(t, "ATUALIZACAO_PROMOCOES").isNull()) campo(t, "ATUALIZACAO_ABRANGENCIAS").clear();
}

void ArquivoLojas::tblCLIENTESCalcFields(DataSet& t) {
  // Only the status "D" shows as Desativado; any other value, empty included, shows as Ativo.
  campo(t, "SITUACAODesc").setAsString(campo(t, "STATUS").asString() == QLatin1String("D") ? QStringLiteral("Desativado")
                                                                                          : QStringLiteral("Ativo"));
}

bool ArquivoLojas::spdbtnPEDIDOSClick(const QString& nomeCampo) {
  if (tblCLIENTES.isEmpty()) return false;
  // The row is put in edit before the picker opens, so the field can take the folder. If the
  // picker is cancelled, the row stays in edit.
  if (tblCLIENTES.state() != DataSetState::Edit && tblCLIENTES.state() != DataSetState::Insert) tblCLIENTES.edit();
  const std::optional<QString> escolhida = SelecionaPasta(QString());
  if (!escolhida) return false;
  // The path is normalised before it is checked, so the size limit measures the text that will be
  // stored; "C:/Pedidos/" is checked as "C:/Pedidos".
  const QString pasta = QDir::cleanPath(*escolhida);
  const QFileInfo info(pasta);
  if (!info.isDir() || !info.isReadable()) {
    MostraMensagem(QStringLiteral("Cadastro"), QStringLiteral("A pasta não existe ou não pode ser lida:\r") + pasta, mtWarning,
                   mbOK);
    return false;
  }
  // With TamanhoPasta at 64, a 64-character path is stored and a 65-character one is refused.
  if (pasta.size() > TamanhoPasta) {
    MostraMensagem(QStringLiteral("Cadastro"),
                   QStringLiteral("O nome da pasta tem mais de %1 caracteres e não cabe no cadastro:\r").arg(TamanhoPasta) + pasta,
                   mtWarning, mbOK);
    return false;
  }
  tblCLIENTES.fieldByName(nomeCampo).setAsString(pasta);
  return true;
}

bool ArquivoLojas::confirma(const QString& texto) {
  return MostraMensagem(TituloConfig, texto, mtConfirmation, mbYes | mbNo) == mrYes;
}

QString ArquivoLojas::secaoDaLinha() const {
  // The section comes from the codes of the current row; it is called inside the loops while the
  // cursor moves.
  return ConfiguracaoLojas::Secao(campo(tblCLIENTES, "CODIGO_DA_ENT_COMERCIAL_1").asLargeInt(),
                                  campo(tblCLIENTES, "CODIGO_DA_ENT_COMERCIAL_2").asLargeInt());
}

bool ArquivoLojas::spdbtnSalvarConfigClick() {
  if (!confirma(QStringLiteral("Deseja salvar as configurações do sistema gerencial?"))) return false;
  try {
    // Any std::exception from the write becomes a warning, and the method returns false.
    return gravaConfiguracao();
  } catch (const std::exception& e) {
    avisa(QStringLiteral("Ocorreu o seguinte erro ao salvar as configurações:\r") + TextoDaFalha(e));
    return false;
  }
}

// Sections of stores this desk no longer serves stay in the file; the file is replaced whole.
bool ArquivoLojas::gravaConfiguracao() {
  const QString nome = ConfiguracaoLojas::Arquivo();
  ArquivoIni arquivo;
  // A missing file starts from an empty image. An existing file that cannot be read stops the
  // save, so its other sections are never overwritten with nothing.
  if (QFileInfo::exists(nome) && !arquivo.carrega(nome)) {
    avisa(QStringLiteral("Não foi possível ler o arquivo de configuração ") + nome);
    return false;
  }
  {
    // The cursor is restored when this block ends, before the file is written, whether the loop
    // finishes or throws.
    VoltaALinha volta(tblCLIENTES);
    for (tblCLIENTES.first(); !tblCLIENTES.eof(); tblCLIENTES.next())
      for (const QString& chave : ConfiguracaoLojas::Chaves())
        arquivo.defineValor(secaoDaLinha(), chave, tblCLIENTES.fieldByName(chave).asString());
  }
  if (!arquivo.grava(nome)) {
    avisa(QStringLiteral("Não foi possível gravar o arquivo de configuração ") + nome);
    return false;
  }
  return true;
}

bool ArquivoLojas::spdbtnLerConfigClick() {
  // The import check runs before the question, so during an import the user is not asked at all.
  if (RecusaDuranteImportacao() || !confirma(QStringLiteral("Deseja ler as configurações do sistema gerencial?")))
    return false;
  return leConfiguracao();
}

bool ArquivoLojas::leConfiguracao() {
  const QString nome = ConfiguracaoLojas::Arquivo();
  ArquivoIni arquivo;
  if (!arquivo.carrega(nome)) {
    avisa(QStringLiteral("O arquivo de configuração não existe ou não pode ser lido:\r") + nome);
    return false;
  }
  // The whole file is validated before any row is touched, so a bad line leaves every store as it
  // was.
  const QStringList estranhas = ConfiguracaoLojas::LinhasEstranhas(arquivo);
  if (!estranhas.isEmpty()) {
    avisa(QStringLiteral("O arquivo de configuração %1 tem linhas inválidas e não foi lido:\r").arg(nome) +
          estranhas.join('\r'));
    return false;
  }
  // A value cut to its field would point the store at another folder: the file is refused.
  for (const QString& secao : arquivo.secoes())
    for (const ArquivoIni::Entrada& e : arquivo.entradas(secao)) {
      // Only the configuration keys are checked, and they are matched without regard to case;
      // other keys in a section are ignored.
      if (!ConfiguracaoLojas::Chaves().contains(e.chave, Qt::CaseInsensitive)) continue;
      const int tamanho = tblCLIENTES.fieldByName(e.chave).size();
      if (e.valor.size() > tamanho) {
        avisa(QStringLiteral("O arquivo de configuração %1 não foi lido: o valor de %2 na seção %3 tem mais de %4 caracteres")
                  .arg(nome, e.chave, secao)
                  .arg(tamanho));
        return false;
      }
    }
  Database& banco = tblCLIENTES.database();
  QStringList semSecao;
  try {
    VoltaALinha volta(tblCLIENTES);
    // The transaction makes the read all-or-nothing: one failing post rolls back the stores
    // already posted.
    banco.startTransaction();
    leLojas(arquivo, semSecao);
    banco.commit();
  } catch (const std::exception& e) {
    // Cleanup failures are swallowed so the warning shows the original error. `cancel` drops the
    // row still in edit before the rollback.
    try {
      tblCLIENTES.cancel();
      banco.rollback();
    } catch (const std::exception&) {
    }
    avisa(QStringLiteral("Ocorreu o seguinte erro ao ler as configurações; nenhuma loja foi alterada:\r") + TextoDaFalha(e));
    return false;
  }
  // Stores without a section are reported only after the commit; they do not make the read fail.
  if (!semSecao.isEmpty())
    MostraMensagem(TituloConfig,
                   QStringLiteral("O arquivo de configuração não tem seção para as lojas abaixo, que ficaram como estavam:\r") +
                       semSecao.join('\r'),
                   mtInformation, mbOK);
  return true;
}

// A store without a section, or a key missing from its section, keeps the field's own value.
void ArquivoLojas::leLojas(const ArquivoIni& arquivo, QStringList& semSecao) {
  // Every row is edited and posted, even one whose section is missing, so the CLIENTES beforePost
  // and afterPost handlers run once per store.
  for (tblCLIENTES.first(); !tblCLIENTES.eof(); tblCLIENTES.next()) {
    const QString secao = secaoDaLinha();
    if (!arquivo.existeSecao(secao)) semSecao << secao;
    if (tblCLIENTES.state() != DataSetState::Edit && tblCLIENTES.state() != DataSetState::Insert) tblCLIENTES.edit();
    for (const QString& chave : ConfiguracaoLojas::Chaves()) {
      Field& f = tblCLIENTES.fieldByName(chave);
      // The field's current value is passed as the default for a key absent from the file.
      f.setAsString(arquivo.valor(secao, chave, f.asString()));
    }
    tblCLIENTES.post();
  }
}
