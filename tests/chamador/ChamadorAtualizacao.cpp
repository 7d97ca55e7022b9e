// Stands in for the program that starts the updater and that the updater starts again.
//   ChamadorAtualizacao --espera MS        lives MS milliseconds, then lists the files of its folder
//                                          as they are at its end in "chamador.fim" beside itself;
//   ChamadorAtualizacao --sai-aos-poucos MS the same, but its main thread ends at once: a process on
//                                          its way out, without its program file, for MS milliseconds;
//   ChamadorAtualizacao                    (the restart) leaves "chamador.reiniciado" beside itself,
//                                          with its argument count and whether the updater's run
//                                          lock was free ("livre") or still held ("presa").
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {
void esperaEListaAPasta(const std::filesystem::path& pasta, int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  std::ofstream fim(pasta / "chamador.fim");
  for (const auto& entrada : std::filesystem::directory_iterator(pasta)) fim << entrada.path().filename().string() << '\n';
}

// The updater holds its run as a lock file named after itself in the lock folder.
std::string travaDoAtualizador(const std::filesystem::path& pasta) {
  const int fd = ::open((pasta / ".travas" / "PRENOVA.LCK").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "livre";
  const bool livre = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return livre ? "livre" : "presa";
}
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path pasta = fs::canonical("/proc/self/exe").parent_path();
  const std::string modo = argc == 3 ? argv[1] : "";
  if (modo == "--espera") {
    esperaEListaAPasta(pasta, std::stoi(argv[2]));
    return 0;
  }
  if (modo == "--sai-aos-poucos") {
    std::thread(esperaEListaAPasta, pasta, std::stoi(argv[2])).detach();
    pthread_exit(nullptr);
  }
  std::ofstream(pasta / "chamador.reiniciado") << argc - 1 << '\n' << travaDoAtualizador(pasta) << '\n';
  return 0;
}
