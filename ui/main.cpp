#include "ui/application.h"
#include "ui/fpoly.h"

int main(int argc, char *argv[])
{
    // All sizes are pixels at 96 dots per inch; the window is not scaled with the screen unless
    // the user asks Qt to (QT_SCALE_FACTOR). A font setting of more dots per inch would still
    // grow the style's check marks and radio buttons past the fixed layout, so the logical dpi
    // stays 96: the user's scaling request scales everything alike instead.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    Application application(argc, argv);
    TFpoly Fpoly;
    Fpoly.show();
    return application.exec();
}
