// shop_window: a Qt Widgets application of its own, with its own QApplication, main window and
// event loop, that has the toolkit as a guest. Its button fills a basket with the two-list
// dialog, which opens over the window and modal over it; the application ends when its window
// closes, as any Qt application does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <memory>
#include <string_view>

#include "qx/qt.hpp"
#include "qx/qx_utils.hpp"
#include "qx/script/reader.hpp"
#include "qx/script/user.hpp"

class ShopWindow : public QMainWindow {
public:
    explicit ShopWindow(qx::QxUtils& qx_Utils) : qx_Utils_(qx_Utils) {
        setWindowTitle("Shop");
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(basketLabel_);
        auto* shopButton = new QPushButton("Shop...");
        layout->addWidget(shopButton);
        setCentralWidget(central);
        connect(shopButton, &QPushButton::clicked, this, &ShopWindow::shop);
        showBasket();
    }

    // The button's slot: the dialog waits here while the application's timers and painting go on.
    void shop() {
        qx::listArray shop{"Apples", "Bread", "Cheese", "Dates"};
        if (!qx_Utils_.qx_selectTitledItems("Shopping", shop, "In the shop:", basket_, "In the basket:")) {
            // FALSE is a cancel, a quit, or a dialog that never opened; the library tells them apart.
            const qx::DialogOutcome& outcome = qx_Utils_.lastDialogOutcome();
            if (outcome.ending == qx::DialogOutcome::NotOpened)
                std::cerr << "shop_window: the shopping dialog did not open: " << outcome.why << '\n';
            return;
        }
        showBasket();
        std::cout << basketLabel_->text().toStdString() << std::endl;
    }

private:
    void showBasket() {
        QString text = "basket:";
        for (const qx::String& item : basket_) text += " " + QString::fromStdString(item);
        basketLabel_->setText(text);
    }

    qx::QxUtils& qx_Utils_;
    qx::listArray basket_{"Milk"};
    QLabel* basketLabel_ = new QLabel;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The toolkit on this QApplication, released before it goes; then the library, through the
    // module folder the guest names.
    qx::qt::Guest guest;
    qx::Library<qx::QxUtils> qx_UtilsLib;
    if (qx::OpenResult r = qx_UtilsLib.open(qx::kQxUtilsPath); !r) {
        std::cerr << "shop_window: cannot open QX_UTILS: " << r.why << '\n';
        return 3;
    }
    ShopWindow window(*qx_UtilsLib);
    guest.setWindow(&window);  // every dialog opens over this window
    window.show();

    // For the example's own test: `--script FILE` answers the dialog with the toolkit's scripted
    // user, as the toolkit's programs do; the window then shops once and closes.
    std::unique_ptr<qx::qt::QtDriver> driver;
    std::unique_ptr<qx::script::ScriptUser> user;
    if (argc == 3 && std::string_view(argv[1]) == "--script") {
        driver = std::make_unique<qx::qt::QtDriver>(guest.display());
        user = std::make_unique<qx::script::ScriptUser>(qx::script::parseFile(argv[2]), *driver, std::cout);
        user->attach();
        QTimer::singleShot(0, &window, [&window] {
            try {
                window.shop();
            } catch (const qx::script::Stop& stop) {
                std::cerr << "shop_window: " << stop.message << '\n';
                QCoreApplication::exit(stop.status);
                return;
            }
            window.close();
        });
    }
    return app.exec();
}
