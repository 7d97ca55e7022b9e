#pragma once
// Password ZIP packages: everything the system sends to and receives from the distributor.
#include <QString>
#include <QtGlobal>

// What a package that could not be read gives its caller: nothing was received from it.
inline const QString NenhumArquivoRecebido = QStringLiteral("Nenhum arquivo foi recebido para atualização");

// The one password of every package (a setting; the label is not used).
QString SenhaArquivo(const QString& rotulo);

// Packs Pasta + Arquivo into an archive beside it, named with the extension ".ZIP"; the file
// itself stays. Returns an error text, empty on success.
QString CompactaArquivo(const QString& Arquivo, const QString& Pasta);

// Extracts the entries that match Mascara into Destino. Entries are written by bare name
// only; a name with a folder part is refused. A file that is not a whole archive is moved to
// "Rejeitados" beside its folder and gives NenhumArquivoRecebido. Returns an error text,
// empty when every matching entry was extracted.
QString DescompactaArquivo(const QString& Arquivo, const QString& Destino, const QString& Mascara);

// A received text larger than this is refused: its import holds the whole text in memory.
constexpr qint64 TamanhoMaximoRecebido = 64 * 1024 * 1024;
// Why a received text of that size is refused.
QString AcimaDoTamanhoMaximo(const QString& Arquivo, qint64 Tamanho);

// The text file that a received package announces: its name with the extension ".TXT".
QString TextoDoPacote(const QString& Pacote);

// Extracts from the received package Pacote (a path) the one text file that its name announces,
// under that name, into Destino; no other entry leaves the archive. A package that holds no such
// text (an empty one included), holds it twice, or holds one that is too large or cannot be read
// is moved to "Rejeitados" with the reason and gives NenhumArquivoRecebido. Any other failure
// (the destination cannot be written) is returned without being logged, and the package stays.
QString ExtraiPacoteRecebido(const QString& Pacote, const QString& Destino);

// Appends the message to the accumulated errors (separated by a carriage return) and writes
// it to the occurrence log.
void AdicionaErro(QString& Erros, const QString& Mensagem);

// Moves a package that cannot be imported to the folder "Rejeitados" beside its folder, under a
// free name, and logs why: nothing received is deleted unread.
void RejeitaPacote(const QString& Arquivo, const QString& Motivo);
