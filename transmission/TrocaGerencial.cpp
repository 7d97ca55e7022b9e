/*
 * For each store row marked ENVIAR_E_RECEBER_ARQUIVOS, the relay logs into the FTP server with
 * that store's own user and password. It then uploads the store's pending invoicing orders and
 * fetches mirrors, prices, promotions, titles and order returns into the folders named in the row.
 * Each fetch is described by a PassoGerencial, and the fetches write their counts into resumo_. A
 * store's failure is recorded in c_.erro and the loop moves on to the next store; AoFim, thrown
 * when the session is stopped or ending, quietly leaves the whole loop.
 */
#include "transmission/TrocaGerencial.h"

#include <QCoreApplication>
#include <QFile>

#include "core/AcessoBanco.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/ContextoSessao.h"
#include "transmission/EnviosSessao.h"
#include "transmission/MascarasEsperadas.h"
#include "transmission/PastaRecebimento.h"
#include "transmission/RecebimentosSessao.h"
#include "transmission/TextoEnviado.h"

// Carries no data and derives from nothing, so the per-store std::exception handler lets it pass
// and only the outer catch stops it.
class TrocaGerencial::AoFim {};

TrocaGerencial::TrocaGerencial(ContextoSessao& contexto, EnviosSessao& envios, RecebimentosSessao& recebimentos)
    : c_(contexto), envios_(envios), recebimentos_(recebimentos) {}

// In each step, mascara and pasta hold names of fields of the store row, not the values
// themselves; the other members are the messages the step reports.
struct TrocaGerencial::PassoGerencial {
  const char* mascara;
  const char* pasta;
  const char* sucesso;
  const char* nenhum;
  const char* resumo;
  const char* falha;
  const char* vazio;
  bool atende;  // received files satisfy the wanted masks
  bool inicia;  // starts the summary afresh
};

namespace {
constexpr int TentativasLogin = 5;  // with pauses of 0.5, 1, 1.5 and 2 s between them

QString campo(const Table& t, const char* nome) { return t.fieldByName(QLatin1String(nome)).asString(); }

QString comBarra(const QString& pasta) { return pasta.endsWith(u'/') ? pasta : pasta + u'/'; }

// The step's warning, naming the store and the folder's field, when its folder cannot take the
// files; empty when it can. Nothing is fetched then, so the server keeps them for a later session.
QString avisoDaPasta(const Table& clientes, const char* campoPasta, const char* aviso, const QString& codigo) {
  const QString motivo = PastaRecusada(campo(clientes, campoPasta));
  if (motivo.isEmpty()) return {};
  return QString::fromUtf8(aviso) + QStringLiteral(" (loja ") + codigo + QStringLiteral(", ") +
         QLatin1String(campoPasta) + QStringLiteral(": ") + motivo + u')';
}
}  // namespace

void TrocaGerencial::trocaArquivosGerenciais() {
  // The timeout stays off while stores are relayed; trocaDaLoja turns it back on only for the last
  // row.
  c_.timeOut.stop();
  resumo_.clear();
  const int lojas = c_.clientes->recordCount();
  // linha counts every row, including skipped ones. For example, with 3 rows the store in row 2
  // gets ultima false. If the last row does not exchange files, no store turns the timeout on.
  int linha = 0;
  try {
    for (c_.clientes->first(); !c_.clientes->eof(); c_.clientes->next()) {
      ++linha;
      c_.encerraSeParado();
      if (!c_.clientes->fieldByName(QStringLiteral("ENVIAR_E_RECEBER_ARQUIVOS")).asBoolean()) continue;
      const QString codigo = c_.codigoLoja();
      try {
        trocaDaLoja(codigo, linha >= lojas);
      } catch (const std::exception& e) {
        c_.erro =
            QStringLiteral("Erro ao transmitir arquivos da loja ") + codigo + QStringLiteral(": ") + TextoDaFalha(e);
        c_.Informa(c_.erro);
      }
    }
  } catch (const AoFim&) {
  }
}

void TrocaGerencial::trocaDaLoja(const QString& codigo, bool ultima) {
  // The previous store's connection is closed before the credentials are swapped; all other access
  // settings are kept as they are.
  c_.ftp.desconecta();
  AcessoFtp acesso = c_.ftp.acesso();
  acesso.usuario = campo(*c_.clientes, "USUARIO_CONEXAO");
  acesso.senha = campo(*c_.clientes, "SENHA_CONEXAO");
  c_.ftp.defineAcesso(acesso);
  conectaComAContaDaLoja();
  // The branch code is padded to 7 digits like the store code, so 42 gives "0000042"; both codes
  // name the commands and files below.
  const QString filial = ComZeros(c_.clientes->fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger(), 7);
  enviaFaturamento(filial, ComZeros(codigo, 7));
  static const PassoGerencial espelhos{"MASCARA_ESPELHOS", "DIRETORIO_ESPELHOS",
                                       "Arquivo(s) de espelho de nf recuperado(s) com sucesso",
                                       "Nenhum arquivo de espelho de nf foi recuperado", "Espelhos de nf: ",
                                       "Erro ao recuperar os espelhos de nf da loja ",
                                       "Verifique se o diretório de espelhos de nf é válido", true, true};
  static const PassoGerencial seguintes[] = {
      {"MASCARA_PROMOCOES", "DIRETORIO_PROMOCOES", "Arquivo(s) de promoções recuperado(s) com sucesso",
       "Nenhum arquivo de promoções foi recuperado", "Promoções: ", "Erro ao recuperar os arquivos de promoções da loja ",
       "Verifique se o diretório de promoções é válido", false, false},
      {"MASCARA_TITULOS", "DIRETORIO_TITULOS", "Arquivo(s) de títulos recuperado(s) com sucesso",
       "Nenhum arquivo de títulos foi recuperado", "Títulos: ", "Erro ao recuperar os arquivos de títulos da loja ",
       "Verifique se o diretório de títulos é válido", false, false},
      {"MASCARA_RETORNOS", "DIRETORIO_RETORNOS", "Arquivo(s) de retorno de pedido recuperado(s) com sucesso",
       "Nenhum arquivo de retorno de pedido foi recuperado", "Retornos de pedido: ",
       "Erro ao recuperar os arquivos de retorno de pedido da loja ",
       "Verifique se o diretório de retorno de pedido é válido", true, false},
  };
  // This is re-applied before each fetch: on the last store the timeout is armed again for every
  // step, and on every other store it stays stopped.
  auto tempo = [this, ultima] { ultima ? c_.ligaTimeOut() : c_.timeOut.stop(); };
  tempo();
  // The mirrors come first because their inicia flag replaces resumo_ with their own count; each
  // later step appends a CR-separated part after it.
  recebeGerencial(espelhos, codigo);
  tempo();
  recebePrecos(codigo, filial);
  for (const PassoGerencial& passo : seguintes) {
    tempo();
    recebeGerencial(passo, codigo);
  }
}

// A server that takes one client at a time may still count the connection just closed: its 421
// is asked again a few times over a few seconds before the store's relay is given up.
void TrocaGerencial::conectaComAContaDaLoja() {
  for (int tentativa = 1;; ++tentativa) {
    const QString erro = c_.ftp.conecta();
    if (erro.isEmpty()) return;
    if (c_.parar) throw ContextoSessao::Fim();
    // Only a 421 reply is retried. Any other error, or the fifth failure, ends this store's relay
    // with ErroSessao.
    if (c_.ftp.ultimoCodigo() != 421 || tentativa == TentativasLogin) throw ErroSessao(erro);
    // The number of pauses grows with each attempt: one pause after the first failure, four after
    // the fourth.
    for (int i = 0; i < tentativa; ++i) c_.pausa();
    if (c_.parar) throw ContextoSessao::Fim();
  }
}

void TrocaGerencial::enviaFaturamento(const QString& filial, const QString& loja) {
  const QString nome = QStringLiteral("PEDIDO_FATURAR") + filial + u'|' + loja;
  int contador = 0;
  // Each call yields the next queued command under this name until none is left. Both branches
  // below end with removeComando, so a failed order is not tried twice in the same relay.
  while (const std::optional<QString> caminho = c_.proximoComando(nome)) {
    ++contador;
    // Example: filial "0000003", loja "0000042" and the third order give
    // CPD0000003000004200000003.TXT.
    const QString texto = QStringLiteral("CPD") + filial + loja + ComZeros(contador, 8) + QStringLiteral(".TXT");
    const QString copia = c_.DiretorioArquivos + texto;
    const QString arquivo = QStringLiteral(" (") + loja + u'-' + *caminho + u')';
    // A stale copy is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(copia);
    const bool copiado = QFile::copy(*caminho, copia);
    c_.Informa(QStringLiteral("Enviando pedido p/ faturamento") + arquivo);
    QCoreApplication::processEvents();
    const QString erro =
        copiado ? envios_.envia(copia) : QStringLiteral("Arquivo ") + *caminho + QStringLiteral(" não encontrado!");
    if (erro.isEmpty()) {
      ++c_.enviados;
      c_.Informa(QStringLiteral("Pedido p/ faturamento enviado") + arquivo);
      // A sent order now waits for its return: the store's return mask is added to the expected
      // masks, and the returns step removes it when matching files arrive.
      c_.estado.ArquivosEsperados << MascaraEsperada{campo(*c_.clientes, "MASCARA_RETORNOS"), true};
      QFile::remove(copia);
      // Only a file the distributor has is set aside; a failed one is offered again.
      EnviosSessao::RenomeiaArquivoEnviado(c_, *caminho, arquivo);
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar pedido p/ faturamento") + arquivo + QStringLiteral(": ") + erro);
    }
    c_.removeComando(nome);
  }
}

void TrocaGerencial::recebeGerencial(const PassoGerencial& passo, const QString& codigo) {
  const QString mascara = campo(*c_.clientes, passo.mascara), pasta = campo(*c_.clientes, passo.pasta);
  if (mascara.isEmpty()) {
    c_.Informa(QString::fromUtf8(passo.vazio));
    return;
  }
  if (const QString aviso = avisoDaPasta(*c_.clientes, passo.pasta, passo.vazio, codigo); !aviso.isEmpty()) {
    c_.Informa(aviso);
    return;
  }
  QCoreApplication::processEvents();
  // Pending events are processed first so that a stop click is seen; a stop here throws AoFim and
  // ends the relay for all remaining stores.
  if (c_.terminando() || c_.parar) throw AoFim();
  try {
    const QStringList recebidos = recebimentos_.TransfereArquivos(mascara, comBarra(pasta), false);
    c_.recebidos += int(recebidos.size());
    c_.Informa(QString::fromUtf8(recebidos.isEmpty() ? passo.nenhum : passo.sucesso));
    if (!recebidos.isEmpty() && passo.atende) RemoveMascarasAtendidas(recebidos, c_.estado.ArquivosEsperados);
    const QString parte = QString::fromUtf8(passo.resumo) + QString::number(recebidos.size());
    // Example: after the mirrors start the summary with "Espelhos de nf: 2", the returns step
    // appends "\rRetornos de pedido: 1".
    resumo_ = passo.inicia ? parte : resumo_ + u'\r' + parte;
  } catch (const std::exception& e) {
    c_.Informa(QString::fromUtf8(passo.falha) + codigo + QStringLiteral(": ") + TextoDaFalha(e));
    // A fetch failure only marks the session as failed; the store's remaining steps still run.
    c_.erro = QStringLiteral("erro");
  }
}

void TrocaGerencial::recebePrecos(const QString& codigo, const QString& filial) {
  const QDateTime ultima = c_.dataDoCampo("ATUALIZACAO_PRECOS_GER");
  const QDate hoje = AmbienteTransmissao::agora().date();
  // Prices are fetched at most once a day. When the stored date is today or later, the step stops
  // and shows the folder message.
  if (ultima.isValid() && hoje <= ultima.date()) {
    c_.Informa(QStringLiteral("Verifique se o diretório de preços é válido"));
    return;
  }
  const QString mascara = campo(*c_.clientes, "MASCARA_PRECOS");
  if (!mascara.trimmed().isEmpty()) {
    const QString aviso =
        avisoDaPasta(*c_.clientes, "DIRETORIO_PRECOS", "Verifique se o diretório de preços é válido", codigo);
    if (!aviso.isEmpty()) {
      c_.Informa(aviso);
      return;
    }
  }
  const QString pasta = c_.config.pastaPrecos(filial.toInt(), campo(*c_.clientes, "UF"));
  try {
    if (!pasta.isEmpty()) c_.entraPasta(pasta);
    QCoreApplication::processEvents();
    if (c_.terminando() || c_.parar) throw AoFim();
    if (!mascara.trimmed().isEmpty()) {
      const QStringList recebidos =
          recebimentos_.TransfereArquivos(mascara, comBarra(campo(*c_.clientes, "DIRETORIO_PRECOS")), false);
      c_.recebidos += int(recebidos.size());
      if (recebidos.isEmpty()) {
        c_.Informa(QStringLiteral("Nenhum arquivo de preço foi recuperado"));
      } else {
        c_.Informa(QStringLiteral("Arquivo(s) de preço recuperado(s) com sucesso"));
        c_.clientes->edit();
        // The date is stored only when some file arrived, so a day that brings no files tries
        // again at the next session.
        c_.clientes->fieldByName(QStringLiteral("ATUALIZACAO_PRECOS_GER")).setAsDate(hoje);
        c_.clientes->post();
        SalvaTabela(*c_.clientes);
      }
      resumo_ += QStringLiteral("\rAtualização de Preços: ") + QString::number(recebidos.size());
    }
  } catch (const std::exception& e) {
    c_.Informa(QStringLiteral("Erro ao recuperar o arquivo de preços da loja ") + codigo + QStringLiteral(": ") +
               TextoDaFalha(e));
    c_.erro = QStringLiteral("erro");
  }
  // This is also reached after a caught failure, so the next step starts outside the price folder.
  c_.entraPasta({});
}
