// A copy of the program that imports a file and nothing else, for the test
// that kills it in the middle: csv_importer <catalogue> <file>. The file's
// first field goes to the title, its second to the category. After each tick
// it writes the number of songs the import has added so far.
#include "csv/importcontroller.h"
#include "csv/importprocess.h"
#include "maintenance/batchrun.h"
#include "platform/ui/prompter.h"
#include "store/program.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    cx::ScriptedPrompter prompter;
    cx::Program program(QString::fromLocal8Bit(argv[1]), prompter);
    cx::ImportController controller(program);
    if (controller.openFile(QString::fromLocal8Bit(argv[2])) != cx::ImportController::Opened::Ok)
        return 3;
    auto target = [](cx::FieldName name) {
        const QList<cx::FieldName> &targets = cx::importTargets();
        for (int t = 0; t < targets.size(); ++t)
            if (targets.at(t).view() == name.view())
                return t;
        return -1;
    };
    controller.assign(0, target(cx::mus::Title));
    controller.assign(1, target(cx::mus::CategoryID));
    std::unique_ptr<cx::ImportProcess> process = controller.takeProcess();
    cx::BatchRun run(*process);
    if (!run.begin())
        return 4;
    while (run.tick()) {
        std::printf("%lld\n", static_cast<long long>(process->songsAdded()));
        std::fflush(stdout);
    }
    return run.state() == cx::BatchRun::State::Completed ? 0 : 5;
}
