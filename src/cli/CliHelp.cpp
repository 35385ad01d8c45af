/*
 * Supplies the program's help texts in Chinese. ProgramHelp gives the overall usage, the eleven
 * commands with one-line summaries, and the exit codes. CommandHelp gives the usage of one
 * command, chosen by its exact name. The estimate, quote and plan texts share one block of
 * estimate options, spliced between each command's usage line and its own options. Nothing here
 * reads options; the texts only describe what the command runners accept, so a change to a
 * runner's options needs a matching change here.
 */
#include "CliCommands.h"

// The eleven commands listed match the eleven Run*Command functions declared in CliCommands.h. The
// exit codes stated are 0 for success, 1 for a run that fails and 2 for a usage error.
QString ProgramHelp() {
    return QStringLiteral(
        "用法：ledestimate-cli <命令> [选项]\n"
        "\n"
        "与窗口程序用同一个模组参数表 Varno.dat 和同一套计算，结果的数字与窗口一致；\n"
        "从不改动模组参数表。\n"
        "\n"
        "命令：\n"
        "  modules        列出模组名称\n"
        "  estimate       预算一块屏（窗口里的“确定”）\n"
        "  batch          按 CSV 表逐行预算，结果也是 CSV\n"
        "  cable          由总功率算电流和线截面\n"
        "  quote          由预算出报价单（文本、JSON、CSV、PDF、Excel）\n"
        "  plan           施工配置：网口与接收卡走线、回路与相位、进线电缆核对、发热与荷载\n"
        "  prices         列出单价表，或从 CSV 导入单价\n"
        "  senders        列出发送器表，或添加、删除、从 CSV 导入发送器\n"
        "  set-password   改“参数设置”或“其他参数”的密码\n"
        "  catalogue      团队共用的模组参数库（PostgreSQL）：建立、上传、下载\n"
        "  project        工程：几块屏存在一个 .ledproj 文件里，一起报价\n"
        "\n"
        "  ledestimate-cli <命令> --help   某个命令的用法\n"
        "  ledestimate-cli --version       版本\n"
        "\n"
        "退出码：0 成功，1 出错（未知模组、超出计算范围、表打不开等），2 用法错误。\n");
}

namespace {

// Shared by estimate, quote and plan. Every line ends in a newline and is padded so the
// descriptions line up, so it can be joined directly between other blocks. It describes the three
// size forms, of which only one may be given, and defaults such as card width 128 and card height
// 8.
const QString estimateOptions =
    QStringLiteral("  --module 名称                 模组名称（窗口里的“类型：”），必需\n"
                   "  --metres 屏长 屏高            按单位米（米）\n"
                   "  --pixels 屏长 屏高            按像素点（点）\n"
                   "  --modules 屏长 屏高           按单元板（块）；三种尺寸只给一种\n"
                   "  --edging 左右宽度 上下高度 框架厚度   包边参数（mm）\n"
                   "  --back-cover                  有后盖（默认无后盖）\n"
                   "  --two-phase                   两相制（默认三相制）\n"
                   "  --card 型号                   控制卡型号：LXY（默认）、NOVA、DPD、KLT\n"
                   "  --card-width 点数             卡宽度控点（默认 128）\n"
                   "  --card-height 块数            卡高度模组（默认 8）\n"
                   "  --cabinets-per-card 数        接收卡类：几箱一卡（默认 1）\n"
                   "  --cabinet 宽度 高度           箱体尺寸（mm）；给了就按箱体算接收卡\n"
                   "  --total-power 千瓦            “确定”之后填入总功率，再按“功率计算”\n");

} // namespace

// Comparisons are exact and case-sensitive; any other word, including an empty one, falls through
// to an empty string.
QString CommandHelp(const QString &command) {
    // modules: --order picks estimate-window or editor ordering, and json and csv give all 17
    // columns of each module.
    if (command == QLatin1String("modules"))
        return QStringLiteral(
            "用法：ledestimate-cli modules [--order estimate|editor] [--format text|json|csv]\n"
            "                              [--catalogue 文件|地址]\n"
            "\n"
            "列出模组名称，一行一个。\n"
            "  --order estimate   预算窗口的顺序（默认）：显示类型、显示颜色、点间距、显示屏名称\n"
            "  --order editor     参数编辑的顺序：再按规格\n"
            "  --format json      每个模组的全部 17 列；csv 同样是全部列\n"
            "  --catalogue 文件|地址   另一个 Varno.dat 或 postgresql:// 参数库\n"
            "                     （或 --data 文件；都不给时用设置 Catalogue）\n");
    // The first literal is a QString, so the + chain builds one string from the usage, the shared
    // options and the estimate-only options. The text states that when a step goes out of range,
    // the fields written so far are listed with exit code 1. It also says a true cableOverLimit
    // means a current above 600 amperes, with the cable section left at its earlier value.
    if (command == QLatin1String("estimate"))
        return QStringLiteral(
                   "用法：ledestimate-cli estimate --module 名称 (--metres L H | --pixels X Y | "
                   "--modules NX NY)\n"
                   "                               [选项] [--format text|json|csv]\n"
                   "                               [--catalogue 文件|地址]\n"
                   "\n"
                   "像在窗口里选模组、填尺寸、按“确定”一样预算一块屏，列出每个字段（名称、\n"
                   "单位、控件名）和窗口会弹出的每条提示。\n"
                   "\n") +
               estimateOptions +
               QStringLiteral(
                   "  --as-typed                    各值原样填进字段，按窗口的读数规则读\n"
                   "                                "
                   "（空值、“1.5.5”都照收；空的左右宽度用模组边框）\n"
                   "  --format text|json|csv        输出格式（默认 text）\n"
                   "  --catalogue 文件|地址         另一个 Varno.dat 或 postgresql:// 参数库\n"
                   "                                （或 --data 文件；都不给时用设置 Catalogue）\n"
                   "\n"
                   "某一步超出计算范围时，列出之前各步已写的字段和原因，退出码 1。\n"
                   "csv 的 cableOverLimit 列（json 里 cableSection 一项的同名成员）为 true 时，\n"
                   "电流超过 600 安，线截面仍是之前的值。\n"
                   "\n"
                   "例：ledestimate-cli estimate --module 室内全彩P10 --metres 5 3\n");
    // batch: input columns are the estimate option names without leading dashes, and multi-value
    // cells are space-separated (metres written as 5 3). Switches are 1 or 0, and output rows
    // number from 1 for the first row under the header. One bad row sets exit code 1 without
    // stopping the others.
    if (command == QLatin1String("batch"))
        return QStringLiteral(
            "用法：ledestimate-cli batch 文件.csv [--catalogue 文件|地址]\n"
            "      ledestimate-cli batch - < 文件.csv\n"
            "\n"
            "每行预算一块屏，结果每块屏一行 CSV 写到标准输出。\n"
            "输入的第一行是表头，列名就是 estimate 的选项名（不带 --）：\n"
            "  module, metres, pixels, modules, edging, back-cover, two-phase, card,\n"
            "  card-width, card-height, cabinets-per-card, cabinet, total-power\n"
            "多个数的选项在一格里用空格分开（metres 一格写“5 3”）；开关列写 1 或 0；\n"
            "空格表示不给这个选项。输入要 UTF-8 编码。\n"
            "输出列：row（输入的第几行，表头下第一行为 1）、每个字段（cableSection 后是\n"
            "cableOverLimit：true 表示电流超过 600 安、线截面是之前的值）、messages、error。\n"
            "出错的行在 error 列写原因，已算完的各步字段照写，其余行照常预算；\n"
            "有出错行时退出码为 1。\n");
    // The four options named here are exactly the ones RunCableCommand declares: --power,
    // --two-phase, --as-typed and --format.
    if (command == QLatin1String("cable"))
        return QStringLiteral("用法：ledestimate-cli cable --power 千瓦 [--two-phase] "
                              "[--as-typed] [--format text|json|csv]\n"
                              "\n"
                              "由总功率算总电流和电源线截面（默认三相制）。\n"
                              "电流大于 600 安时给出提示，不给线截面。\n"
                              "--as-typed 把总功率原样填进字段，按窗口的读数规则读。\n");
    // quote states its money rules in fen. For a subtotal of 1000.00 at 10% markup and 13% tax,
    // profit is 100.00, tax is 13% of 1100.00 = 143.00, and the total is 1243.00. Spares round up,
    // so 50 units at 3% give 1.5 and thus 2. pdf and xlsx need -o.
    if (command == QLatin1String("quote"))
        return QStringLiteral(
                   "用法：ledestimate-cli quote --module 名称 (--metres L H | --pixels X Y | "
                   "--modules NX NY)\n"
                   "                            [选项] [--format text|json|csv|pdf|xlsx] "
                   "[-o 文件]\n"
                   "\n"
                   "像在窗口里按“确定”再打开“报价单”一样，用单价表给这块屏报价。\n"
                   "\n") +
               estimateOptions +
               QStringLiteral(
                   "  --customer 文字                客户\n"
                   "  --project 文字                 项目\n"
                   "  --number 文字                  报价编号（默认取下一个编号）\n"
                   "  --spare-rate 百分数            备件率（默认用单价表的，出厂 3）\n"
                   "  --markup 百分数                利润率（默认用单价表的）\n"
                   "  --tax 百分数                   税率（默认用单价表的）\n"
                   "  --steel-kg 公斤                钢结构重量\n"
                   "  --language zh|en              报价单的文字：中文（默认）或英文\n"
                   "  --with-plan                   PDF 后面加一页施工配置（横向 A4）；可再给 plan "
                   "的\n"
                   "                                --port-pixels、--colour-depth/--hz、--fill、\n"
                   "                                --pattern、--start、--breaker、--sender、\n"
                   "                                --module-kg，钢结构用 --steel-kg\n"
                   "  --as-typed                    各值原样填进字段，按窗口的读数规则读\n"
                   "                                （空的费率为 0，与报价单窗口一样）\n"
                   "  --format text|json|csv|pdf|xlsx   输出格式（默认 text）\n"
                   "  -o 文件, --output 文件          输出文件；pdf 和 xlsx 必须给\n"
                   "  --catalogue 文件|地址          另一个 Varno.dat 或 postgresql:// 参数库\n"
                   "                                （或 --data 文件；都不给时用设置 Catalogue）\n"
                   "  --settings 文件                用另一个 ledestimate.ini（落款）\n"
                   "\n"
                   "金额以分计：每行金额 = 发货数量 × 单价，四舍五入到分；利润 = 小计 × 利润率，\n"
                   "税金 = (小计 + 利润) × 税率，各自四舍五入到分；合计 = 小计 + 利润 + 税金。\n"
                   "备件 = 数量 × 备件率，向上取整（包边取到 0.01 "
                   "平米）；钢结构、安装、运输无备件。\n");
    // plan states its defaults: 650000 pixels per port unless derived from --colour-depth and
    // --hz, a fill limit of 100, S-shaped row routing from top-left, a 16 A branch breaker from
    // nine listed ratings, and the first sender in the table. Left and right are as seen from
    // behind the screen.
    if (command == QLatin1String("plan"))
        return QStringLiteral(
                   "用法：ledestimate-cli plan --module 名称 (--metres L H | --pixels X Y | "
                   "--modules NX NY) [选项]\n"
                   "                           [--format text|json|csv|svg|png] [-o 文件]\n"
                   "\n"
                   "像在窗口里按“确定”再打开“施工配置”一样，给施工队出配置：每块接收卡接在哪个\n"
                   "网口、网口带载、发送器、网线；电源回路与相位、总断路器；进线电缆与规范对照；\n"
                   "发热与重量荷载。左右上下都按从屏后看。\n"
                   "\n") +
               estimateOptions +
               QStringLiteral(
                   "  --port-pixels 点数            每网口带载点数（默认行业惯例 650000）\n"
                   "  --colour-depth 8|10|12 --hz 帧率   由色深和帧率算每网口带载\n"
                   "  --fill 百分数                 网口带载上限（默认 100）\n"
                   "  --pattern rows|columns|u-turn 走线：按行 S 形（默认）、按列 S 形、逐行回折\n"
                   "  --start top-left|top-right|bottom-left|bottom-right   起始角（默认 "
                   "top-left）\n"
                   "  --breaker 安                  支路断路器 6/10/16/20/25/32/40/50/63（默认 "
                   "16）\n"
                   "  --sender 名称                 发送器表里的发送器（默认第一行）\n"
                   "  --module-kg 公斤              每块模组重量（默认用单价表的 kg/块）\n"
                   "  --steel-kg 公斤               钢结构重量\n"
                   "  --format text|json|csv|svg|png   输出格式（默认 text）；png 必须给 -o\n"
                   "  -o 文件, --output 文件          输出文件\n"
                   "  --catalogue 文件|地址          另一个 Varno.dat 或 postgresql:// 参数库\n"
                   "                                （或 --data 文件；都不给时用设置 "
                   "Catalogue）\n");
    // prices --import reads the four-column layout that --format csv writes, or a three-column
    // module-price layout, with an optional header. A price may go up to 9999999999999.99, and
    // each module may appear once. The editor password is asked first, and one bad row rejects the
    // whole file.
    if (command == QLatin1String("prices"))
        return QStringLiteral(
            "用法：ledestimate-cli prices [--format text|json|csv] [--catalogue 文件|地址]\n"
            "      ledestimate-cli prices --import 文件.csv [--catalogue 文件|地址] "
            "[--settings 文件]\n"
            "\n"
            "列出单价表：模组单价（元/块）和重量（kg/块）、电源单价、接收卡、发送卡、包边、\n"
            "钢结构、安装、运输的单价，以及备件率、利润率、税率。\n"
            "--import 从 UTF-8 编码的 CSV 导入单价，读 --format csv 写出的格式：\n"
            "  类别,名称,单价,重量  类别为 模组、电源、固定（接收卡、发送卡、包边、钢结构、安装、\n"
            "  运输）或 费率（备件率、利润率、税率，以 % 计）；单价留空即未定价；\n"
            "也读三列的模组单价：模组名称,单价,重量。第一行可以是表头（类别,名称,单价,重量 或\n"
            "模组名称,单价,重量）。单价最大 9999999999999.99 元，一个模组只能有一行。\n"
            "要先输入“参数设置”的密码。有一行不对就整个文件不导入，并指出是哪一行。\n");
    // senders states its limits: 1 to 1000 ports and 1 to 1000000000000 pixels. Names compare
    // without case, the table must keep at least one row, and import replaces senders of the same
    // name and adds the rest.
    if (command == QLatin1String("senders"))
        return QStringLiteral(
            "用法：ledestimate-cli senders [--format text|json|csv] [--catalogue 文件|地址]\n"
            "      ledestimate-cli senders --add 名称 网口数 带载像素上限 [--catalogue 文件|地址] "
            "[--settings 文件]\n"
            "      ledestimate-cli senders --remove 名称 [--catalogue 文件|地址] "
            "[--settings 文件]\n"
            "      ledestimate-cli senders --import 文件.csv [--catalogue 文件|地址] "
            "[--settings 文件]\n"
            "\n"
            "列出发送器表（施工配置用）：名称、网口数、带载像素上限。参数库里还没有发送器表时\n"
            "列出两个通用发送器；第一次修改时建表。\n"
            "--add 添加一个发送器；名称不分大小写，不能与已有的重名。\n"
            "--remove 删除一个发送器；发送器表至少要留一行。\n"
            "--import 从 UTF-8 编码的 CSV 导入，读 --format csv 写出的格式：\n"
            "  名称,网口数,带载像素上限  第一行可以是表头；同名的发送器被替换，其余的添加。\n"
            "网口数为 1 到 1000、带载像素上限为 1 到 1000000000000 的整数。\n"
            "要先输入“参数设置”的密码。有一行不对就整个文件不导入，并指出是哪一行。\n");
    // set-password takes editor or auxiliary. The current password gets three attempts and the new
    // one is typed twice, and the text says only a salted hash is stored.
    if (command == QLatin1String("set-password"))
        return QStringLiteral(
            "用法：ledestimate-cli set-password editor|auxiliary [--settings 文件]\n"
            "\n"
            "改密码：editor 是“参数设置”的密码，auxiliary 是“其他参数”的密码。\n"
            "先输入当前密码（三次机会），再输入两次新密码，都不显示；\n"
            "设置文件 ledestimate.ini 里只存加盐的散列。\n");
    // The argument order shown, file then address for push and address then file for pull, is the
    // order in which runPush and runPull read their positionals. The text also says passwords must
    // not appear in the address.
    if (command == QLatin1String("catalogue"))
        return QStringLiteral(
            "用法：ledestimate-cli catalogue init 地址\n"
            "      ledestimate-cli catalogue push 文件 地址 [--replace]\n"
            "      ledestimate-cli catalogue pull 地址 文件\n"
            "      ledestimate-cli catalogue upgrade 地址\n"
            "地址：postgresql://主机[:端口]/数据库[?选项]\n"
            "\n"
            "init   在一个空的数据库里建立模组参数库（表、索引、版本表）；数据库里已有\n"
            "       任何表时拒绝，什么也不改。\n"
            "push   把 Varno.dat 的全部模组、单价表和发送器表在一个事务里上传；服务器上已有\n"
            "       模组时拒绝，加 --replace 则替换它们。上传期间锁定参数库，其他电脑不能\n"
            "       保存。\n"
            "pull   把服务器上的全部模组、单价表和发送器表写成一个完整的 Varno.dat（先写\n"
            "       临时文件再改名）。\n"
            "upgrade 把旧版本的模组参数库在一个事务里升级到本程序的版本（要用建库的\n"
            "       账号）；第 1 版的参数库不能保存单价表。\n"
            "\n"
            "地址里不能写密码：密码放在 ~/.pgpass、PostgreSQL 服务文件或 PGPASSWORD 中。\n"
            "Unix 套接字目录写作 ?host=/目录，例如 "
            "postgresql:///ledestimate?host=/run/postgresql\n");
    // project is built from two literals joined with + and lists seven subcommands. It documents
    // --use saved or --use table for a changed catalogue, and says a value starting with a dash is
    // passed as --option=value, once per value.
    if (command == QLatin1String("project"))
        return QStringLiteral(
                   "用法：ledestimate-cli project new 文件 [--customer 文字] [--project 文字] "
                   "[--number 文字] [--date 文字] [--note 文字]\n"
                   "      ledestimate-cli project add 文件 --name 名称 [--count 块数] "
                   "[--steel-kg 公斤] <estimate 的选项> [--as-typed]\n"
                   "      ledestimate-cli project set 文件 [--customer …] [--project …] "
                   "[--number …] [--date …] [--note …]\n"
                   "                                   [--spare-rate 百分数] [--markup 百分数] "
                   "[--tax 百分数]\n"
                   "      ledestimate-cli project list 文件\n"
                   "      ledestimate-cli project show 文件 [--format text|json|csv]\n"
                   "      ledestimate-cli project quote 文件 [--format "
                   "text|json|csv|pdf|xlsx] [-o 文件]\n"
                   "      ledestimate-cli project import 文件 批量输入.csv\n"
                   "\n"
                   "工程文件（.ledproj）存每块屏填写的原样内容和模组参数的快照，不存结果；\n"
                   "每次打开都像在新打开的窗口里按“确定”一样重算每块屏。\n"
                   "保存工程后模组参数表或单价表改过时，list、show、quote 列出改动并要求选择：\n"
                   "  --use saved   按工程里保存的模组参数和单价（模组已删的屏用快照）\n"
                   "  --use table   按现在的参数表和单价表（模组已删的屏不计入报价）\n"
                   "一块屏的数量先乘以块数，再按单屏的规则算备件和金额；利润和税金按整个\n"
                   "工程的小计算一次。set 的费率给空值时改回用单价表的。\n"
                   "import 的 CSV 与 batch 的相同，另可有 name、count、steel-kg 列；\n"
                   "有一行不对就整个文件不导入。\n"
                   "值以“-”开头（如窗口里填的“--3”）时用 --metres=--3 --metres=5 的写法，\n"
                   "每个值一次。\n"
                   "\n") +
               QStringLiteral(
                   "  --catalogue 文件|地址          另一个 Varno.dat 或 postgresql:// "
                   "参数库\n"
                   "  --settings 文件                用另一个 ledestimate.ini（落款，quote）\n");
    // An empty QString for an unknown command, as CliCommands.h promises.
    return {};
}
