#include "transmission/RecebimentosSessao.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>

#include "core/Arquivos.h"
#include "core/Formatos.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "transmission/ContextoSessao.h"
#include "transmission/PastaRecebimento.h"
#include "transmission/TextoEnviado.h"

namespace {
// Names shown with the count of a reason; the log keeps the start of a long line.
constexpr int NomesMostrados = 3;

// A line of the listing that could not be read names a file of the mask when one of its tails,
// from a word on, matches it.
bool linhaDaMascara(const QString& linha, const QString& mascara) {
  for (qsizetype i = 0; i < linha.size(); ++i)
    if ((i == 0 || linha[i - 1] == u' ' || linha[i - 1] == u'\t') && CasaMascara(linha.mid(i), mascara)) return true;
  return false;
}
}  // namespace

RecebimentosSessao::RecebimentosSessao(ContextoSessao& contexto) : c_(contexto) {}

void RecebimentosSessao::verificaVersao(const QString& versaoPrograma) {
  c_.Informa(QStringLiteral("Verificando atualização de versão..."));
  QCoreApplication::processEvents();
  c_.timeOut.stop();
  QStringList nomes = ListaArquivosServidor(QStringLiteral("40_CAX0000000*.ZIP"));
  nomes.sort();
  c_.ligaTimeOut();
  if (nomes.isEmpty()) return;
  const QString ultimo = nomes.last();
  const std::optional<qint64> versao = VersaoDoPacote(ultimo);
  bool programaOk = false;
  const qint64 programa = versaoPrograma.toLongLong(&programaOk);
  if (!versao || !programaOk) {
    c_.Informa(QStringLiteral("Versão ilegível no pacote de atualização ") + ultimo +
               QStringLiteral(" ou no programa (") + versaoPrograma + u')');
    return;
  }
  if (*versao <= programa) return;
  c_.encerraSeParado();
  c_.recebidos += int(TransfereArquivos(ultimo, c_.DiretorioArquivos, true).size());
  c_.Informa(QStringLiteral("Há uma atualização de versão"));
}

void RecebimentosSessao::recuperaArquivos(bool instalacao) {
  c_.Informa(QStringLiteral("Recuperando arquivos disponíveis..."));
  QCoreApplication::processEvents();
  c_.clientes->first();
  if (c_.clientes->eof()) c_.clientes->setFiltered(false);  // deactivated stores take part then
  if (instalacao)
    c_.ligaTimeOut();
  else
    adicionaMascarasDasLojas();
  trabalhaMascaras(instalacao);
  c_.timeOut.stop();
}

void RecebimentosSessao::adicionaMascarasDasLojas() {
  QList<MascaraEsperada>& esperados = c_.estado.ArquivosEsperados;
  auto adiciona = [&esperados](const QString& mascara, const QDateTime& data) {
    for (const MascaraEsperada& e : std::as_const(esperados))
      if (e.mascara.section(u'=', 0, 0).compare(mascara, Qt::CaseInsensitive) == 0) return;
    esperados << MascaraEsperada{MascaraComData(mascara, data), false};
  };
  for (c_.clientes->first(); !c_.clientes->eof(); c_.clientes->next()) {
    const QString filial =
        ComZeros(c_.clientes->fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger(), 7);
    const QString uf = c_.clientes->fieldByName(QStringLiteral("UF")).asString();
    const bool simples = c_.clientes->fieldByName(QStringLiteral("OPTANTE_SIMPLES")).asString() == QLatin1String("S");
    if (!uf.isEmpty())
      adiciona(QStringLiteral("40_CPC") + filial + u'*' + uf + (simples ? QStringLiteral("_SN") : QString()) +
                   QStringLiteral(".ZIP"),
               c_.dataDoCampo("ATUALIZACAO_PRECOS"));
    adiciona(QStringLiteral("40_CPE") + filial + u'*' + uf + QStringLiteral(".ZIP"),
             c_.dataDoCampo("ATUALIZACAO_ESTOQUE"));
    adiciona(QStringLiteral("40_CPM") + filial + QStringLiteral("*.ZIP"), c_.dataDoCampo("ATUALIZACAO_PROMOCOES"));
    adiciona(QStringLiteral("40_CBA") + filial + QStringLiteral("*.ZIP"), c_.dataDoCampo("ATUALIZACAO_ABRANGENCIAS"));
  }
}

// Every wanted mask is worked off while the first store row is current; each row then fetches
// its master data and its own folder.
void RecebimentosSessao::trabalhaMascaras(bool instalacao) {
  QList<MascaraEsperada>& esperados = c_.estado.ArquivosEsperados;
  QString codigo, loja;  // of the row the table stands on
  c_.clientes->first();
  while ((!c_.parar && !esperados.isEmpty()) || !c_.clientes->eof()) {
    QCoreApplication::processEvents();
    if (c_.terminando() || c_.parar || (c_.clientes->eof() && esperados.isEmpty())) break;
    c_.ligaTimeOut();
    QCoreApplication::processEvents();
    if (!c_.clientes->eof()) {
      codigo = c_.codigoLoja();
      loja = ComZeros(codigo, 7);
    }
    while (!esperados.isEmpty()) {
      QCoreApplication::processEvents();
      if (c_.parar) {
        if (instalacao) esperados.clear();
        break;
      }
      const MascaraEsperada primeira = esperados.first();
      try {
        const QStringList recebidos = TransfereArquivos(primeira.mascara, c_.DiretorioArquivos, true);
        c_.recebidos += int(recebidos.size());
        if (!recebidos.isEmpty())
          RemoveMascarasAtendidas(recebidos, esperados);
        else if (!primeira.aguarda)
          esperados.removeFirst();
        else
          aguardaNovaListagem();
      } catch (const std::exception& e) {
        if (c_.parar) break;  // a transfer cut by "Parar" is the stop itself, not a failure
        falhaDaLoja(codigo, e);
        esperados.removeFirst();
      }
    }
    esperados.clear();
    if (!instalacao) {
      c_.encerraSeParado();
      c_.AdicionaAcao(QStringLiteral("Verificando arquivos (") + codigo + QStringLiteral(")..."));
      recebeDaLoja(codigo, QStringLiteral("40_CAD*") + loja + QStringLiteral("*.ZIP"));
      recebeDaLoja(codigo, loja + QStringLiteral("/40_C*.ZIP"));
    }
    QCoreApplication::processEvents();
    if (!c_.linhaDedicada && !c_.timerStatus.isActive()) c_.timerStatus.start();
    if (c_.parar) break;
    c_.clientes->next();
  }
  if (!instalacao && !loja.isEmpty()) recebeDaLoja(codigo, loja + QStringLiteral("/40_C*.ZIP"));
}

void RecebimentosSessao::recebeDaLoja(const QString& codigo, const QString& entrada) {
  try {
    c_.recebidos += int(TransfereArquivos(entrada, c_.DiretorioArquivos, true).size());
  } catch (const std::exception& e) {
    if (!c_.parar) falhaDaLoja(codigo, e);
  }
}

void RecebimentosSessao::falhaDaLoja(const QString& codigo, const std::exception& e) {
  c_.Informa(QStringLiteral("Erro ao recuperar os arquivos da loja ") + codigo + QStringLiteral(": ") +
             TextoDaFalha(e));
  c_.erro = QStringLiteral("erro");
  // A server gone fails every later step alike: the session ends now, as a failure does.
  if (c_.ftp.perdida()) {
    c_.estado.ArquivosEsperados.clear();
    throw ContextoSessao::Fim();
  }
}

QStringList RecebimentosSessao::TransfereArquivos(const QString& entrada, const QString& pasta, bool pacotes) {
  const MascaraServidor m = SeparaMascara(entrada);
  if (m.pasta.isEmpty()) return recebe(m, pasta, pacotes);
  const QString anterior = c_.ftp.pastaAtual();
  c_.entraPasta(anterior.isEmpty() ? m.pasta : anterior + u'/' + m.pasta);
  // The folder left was entered on this login: going back asks nothing of the server, so it
  // holds whatever became of the connection meanwhile.
  const auto volta = qScopeGuard([this, &anterior] { c_.ftp.mudaPasta(anterior); });
  return recebe(m, pasta, pacotes);
}

QStringList RecebimentosSessao::recebe(const MascaraServidor& m, const QString& pasta, bool pacotes) {
  QStringList recebidos;
  if (c_.parar) return recebidos;
  QCoreApplication::processEvents();
  const QList<ArquivoServidor> listados = listaMascara(m.mascara);
  if (listados.isEmpty())
    c_.ligaTimeOut();
  else
    c_.timeOut.stop();
  QCoreApplication::processEvents();
  for (const ArquivoServidor& arquivo : listados) {
    c_.timeOut.stop();
    if (c_.parar) break;
    ArquivoServidor candidato = arquivo;
    // No command carries a name the desk will not take.
    const QString motivo = motivoDaRecusa(candidato.nome, pasta, pacotes);
    // A LIST time is local to the server and to the minute at best: the server is asked for the
    // whole time of a file the desk may take.
    candidato.modificado = c_.horaServidor.modificado(candidato, motivo.isEmpty());
    // The date held is the PC's wall clock: the server's moment is read on the same clock.
    if (m.data.isValid() && !(candidato.modificado.isValid() && NoRelogioLocal(candidato.modificado) > m.data))
      continue;
    if (!motivo.isEmpty())
      recusa(candidato.nome, motivo);
    else if (recebeArquivo(candidato, pasta))
      recebidos << candidato.nome;
  }
  return recebidos;
}

QString RecebimentosSessao::motivoDaRecusa(const QString& nome, const QString& pasta, bool pacotes) {
  QString motivo = NomeRecusado(nome);
  if (motivo.isEmpty()) motivo = DestinoRecusado(pasta, nome);
  if (motivo.isEmpty() && pacotes) motivo = PacoteRecusado(nome);
  return motivo;
}

bool RecebimentosSessao::recebeArquivo(const ArquivoServidor& arquivo, const QString& pasta) {
  c_.AdicionaAcao(arquivo.nome + QStringLiteral(" (") +
                  FormataFloat(QStringLiteral("###,###,##0"), double(arquivo.tamanho)) + QStringLiteral(" bytes)"));
  c_.janela.MostraArquivo(arquivo.nome);
  c_.tamanhoTransferencia = arquivo.tamanho;
  c_.janela.MostraProgresso(0, c_.tamanhoTransferencia);
  QCoreApplication::processEvents();
  const QString erro = c_.ftp.baixa(arquivo, pasta + arquivo.nome);
  c_.tamanhoTransferencia = 0;
  if (!erro.isEmpty()) {
    if (!c_.parar) recusa(arquivo.nome, erro);  // a transfer cut by the stop flag is no refusal
    return false;
  }
  QCoreApplication::processEvents();
  listagem().removeIf([&arquivo](const ArquivoServidor& a) { return a.bruto == arquivo.bruto; });
  // Left on the server, it comes again in a later session.
  if (const QString erro = ApagaArquivo(arquivo.bruto); !erro.isEmpty())
    c_.Informa(QStringLiteral("Arquivo recuperado e não apagado no servidor (") + erro + QStringLiteral("): ") +
               arquivo.nome);
  QFile local(pasta + arquivo.nome);
  if (arquivo.modificado.isValid() && local.open(QIODevice::ReadWrite))
    local.setFileTime(arquivo.modificado, QFileDevice::FileModificationTime);
  return true;
}

void RecebimentosSessao::recusa(const QString& nome, const QString& motivo) {
  recusados_.insert(c_.ftp.pastaAtual() + u'/' + nome);
  auto r = std::find_if(porMotivo_.begin(), porMotivo_.end(), [&motivo](const Recusados& r) { return r.motivo == motivo; });
  if (r == porMotivo_.end()) r = porMotivo_.insert(porMotivo_.end(), Recusados{motivo, 0, {}});
  if (++r->quantidade <= NomesMostrados) r->primeiros << nome;
}

void RecebimentosSessao::informaRecusados() {
  // The reason first: the log keeps the start of a long line.
  for (const Recusados& r : std::as_const(porMotivo_))
    c_.Informa(r.quantidade == 1 ? QStringLiteral("Arquivo não recuperado (") + r.motivo + QStringLiteral("): ") +
                                       r.primeiros.first()
                                 : QStringLiteral("Arquivos não recuperados (") + r.motivo + QStringLiteral("): ") +
                                       QString::number(r.quantidade) + QStringLiteral(", entre eles ") +
                                       r.primeiros.join(QStringLiteral(", ")));
  porMotivo_.clear();
}

QString RecebimentosSessao::pastaMostrada() const {
  return c_.ftp.pastaAtual().isEmpty() ? QStringLiteral("/") : c_.ftp.pastaAtual();
}

QList<ArquivoServidor> RecebimentosSessao::listaMascara(const QString& mascara) {
  // The server may not expand wildcards: its folder is listed and matched here, case ignored.
  QList<ArquivoServidor> arquivos;
  for (const ArquivoServidor& arquivo : std::as_const(listagem())) {
    if (recusados_.contains(c_.ftp.pastaAtual() + u'/' + arquivo.nome)) continue;
    if (!arquivo.ilegivel && CasaMascara(arquivo.nome, mascara))
      arquivos << arquivo;
    else if (arquivo.ilegivel && linhaDaMascara(arquivo.nome, mascara))
      recusa(arquivo.nome, QStringLiteral("linha da listagem ilegível"));
  }
  return arquivos;
}

QList<ArquivoServidor>& RecebimentosSessao::listagem() {
  if (loginListado_ != c_.ftp.login()) {
    listagens_.clear();
    loginListado_ = c_.ftp.login();
  }
  const QString pasta = c_.ftp.pastaAtual();
  if (const auto feita = listagens_.find(pasta); feita != listagens_.end()) return *feita;
  QString erro;
  QList<ArquivoServidor> listados = c_.ftp.lista(&erro);
  c_.horaServidor.viuListagem(listados);
  // A wait for a package on a server that is gone would last until the time-out, as if it went well.
  if (!erro.isEmpty() && c_.ftp.perdida()) throw ErroSessao(erro);
  if (erro.isEmpty()) anotaListagem(listados);
  // A failed listing counts as empty, but never silently; a folder that keeps failing while a
  // package is awaited says so once.
  const QString falha = c_.ftp.acesso().usuario + u' ' + pastaMostrada();
  if (!erro.isEmpty() && !c_.parar && !listagensFalhas_.contains(falha)) {
    listagensFalhas_.insert(falha);
    c_.Informa(QStringLiteral("Erro ao listar os arquivos do servidor (") + pastaMostrada() + QStringLiteral("): ") + erro);
  }
  return listagens_[pasta] = listados;
}

// Only the distributor's account lists its folders: the store's own account lists the store's.
void RecebimentosSessao::anotaListagem(const QList<ArquivoServidor>& listados) {
  if (c_.ftp.acesso().usuario != c_.config.usuario) return;
  bool inteira = true;  // a line that cannot be read may be any package's
  for (const ArquivoServidor& arquivo : listados) {
    if (arquivo.ilegivel)
      inteira = false;
    else
      listagensVistas_.nomes.insert(arquivo.nome.toUpper());
  }
  const QString pasta = c_.ftp.pastaAtual();
  if (inteira && pasta.startsWith(PastaSaida + u'/')) listagensVistas_.lojas.insert(pasta.mid(PastaSaida.size() + 1));
}

void RecebimentosSessao::acompanhaImportados() {
  if (!listagensVistas_.nomes.isEmpty() || !listagensVistas_.lojas.isEmpty())
    AcompanhaPacotesNoServidor(c_.banco, c_.DiretorioArquivos, listagensVistas_);
  listagensVistas_ = {};
}

// A package awaited may arrive at any moment: the next look lists the folders again.
void RecebimentosSessao::aguardaNovaListagem() {
  listagens_.clear();
  c_.pausa();
}

QStringList RecebimentosSessao::ListaArquivosServidor(const QString& mascara) {
  QStringList nomes;
  if (c_.parar) return nomes;
  QCoreApplication::processEvents();
  for (const ArquivoServidor& arquivo : listaMascara(mascara)) nomes << arquivo.nome;
  return nomes;
}

// The file is deleted by the name the server listed: on a server where letter case counts,
// another case of the name may be another file, not yet received.
QString RecebimentosSessao::ApagaArquivo(const QByteArray& nome) { return c_.ftp.apaga(nome); }
