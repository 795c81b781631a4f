#include "recipes/TerminalRecipeCatalog.h"

#include "text/ShellQuote.h"

namespace kestrov::TerminalRecipeCatalog {

namespace {

using Category = TerminalRecipeCategory;
using Impact = TerminalRecipeImpact;

TerminalRecipe recipe(const char* id,
                      Category category,
                      const char* name,
                      const char* icon,
                      const char* commandTemplate,
                      Impact impact,
                      const char* detail)
{
    return {QString::fromUtf8(id),
            category,
            QString::fromUtf8(name),
            QString::fromUtf8(icon),
            QString::fromUtf8(commandTemplate),
            impact,
            QString::fromUtf8(detail)};
}

QList<TerminalRecipe> makeCatalog()
{
    return {
        recipe("gpu.snapshot", Category::gpu, "GPU snapshot", "memorychip", "nvidia-smi", Impact::readOnly,
               "The single most frequent line in the lab's shell history."),
        recipe("gpu.watch", Category::gpu, "GPU live watch", "waveform.path.ecg", "watch -n 1 nvidia-smi",
               Impact::readOnly, "Observed running live on quarn. Ctrl-C to leave."),
        recipe("gpu.telemetry", Category::gpu, "GPU telemetry (CSV)", "tablecells",
               "nvidia-smi --query-gpu=index,name,utilization.gpu,memory.used,memory.total,temperature.gpu,"
               "power.draw,power.limit --format=csv,noheader,nounits",
               Impact::readOnly, "The exact query kestrov_agent.py polls for GPU telemetry."),
        recipe("gpu.computeApps", Category::gpu, "GPU compute apps", "square.stack.3d.up",
               "nvidia-smi --query-compute-apps=pid,process_name,used_memory,gpu_bus_id --format=csv,noheader,nounits",
               Impact::readOnly, "Which pid owns which GPU megabytes \u2014 the input to a kill."),
        recipe("inference.health", Category::inference, "Agent health check", "heart.text.square",
               "curl -fsS http://127.0.0.1:<port>/healthz", Impact::readOnly,
               "Is kestrov_agent answering on its loopback port?"),
        recipe("inference.restart", Category::inference, "Restart inference server", "arrow.triangle.2.circlepath",
               "cd <path> && <python> -m model_manager.manager down ; sleep 1 ; "
               "cd <path> && <python> -m model_manager.manager up",
               Impact::mutating, "Recycles vLLM. Drops every in-flight request on the box."),
        recipe("inference.select", Category::inference, "Select model profile", "square.grid.2x2",
               "cd <path> && <python> -m model_manager.manager select <profile> ; "
               "cd <path> && <python> -m model_manager.manager down ; sleep 1 ; "
               "cd <path> && <python> -m model_manager.manager up",
               Impact::mutating, "Pin a profile number (or auto), then recycle to load it."),
        recipe("processes.grepUser", Category::processes, "Find user processes", "magnifyingglass",
               "ps aux | grep <user>", Impact::readOnly, "The operator's habitual first look at who is on the box."),
        recipe("processes.topByCPU", Category::processes, "Top processes by CPU", "list.number",
               "ps -u <user> -o pid=,ppid=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args= --sort=-pcpu | head -n 30",
               Impact::readOnly, "The runbook's per-user drill-down, sorted hottest first."),
        recipe("processes.stop", Category::processes, "Stop processes (TERM)", "stop.circle", "sudo kill <pids>",
               Impact::mutating, "PID-explicit only. Never derive the list from a grep."),
        recipe("processes.forceStop", Category::processes, "Force stop processes (KILL)", "xmark.octagon",
               "sudo kill -9 <pids>", Impact::mutating, "Unmaskable. Use after a plain TERM was ignored."),
        recipe("logs.tailRun", Category::logs, "Tail training log", "doc.text.magnifyingglass",
               "tail -f /scratch/<user>/<proj>/logs/*.log", Impact::readOnly,
               "Real paths seen live: variance_train.log, variance_validation.log."),
        recipe("logs.agentJournal", Category::logs, "Agent journal", "book.pages",
               "journalctl -u kestrov-agent.service -n 100 --no-pager", Impact::readOnly,
               "Last 100 lines of the telemetry agent's own unit log."),
        recipe("logs.restartAgent", Category::logs, "Restart kestrov-agent", "arrow.clockwise",
               "sudo systemctl restart kestrov-agent", Impact::mutating,
               "Blinds this app's telemetry poller until the unit is back."),
        recipe("network.sockets", Category::network, "Socket table", "network", "ss -H -tunap", Impact::readOnly,
               "Every TCP/UDP socket with its owning process."),
        recipe("network.who", Category::network, "Logged-in users", "person.2", "who -u", Impact::readOnly,
               "Who holds a session right now, and for how long."),
        recipe("network.lastLogins", Category::network, "Login history", "clock.arrow.circlepath", "last -F -w -n 20",
               Impact::readOnly, "The last 20 logins with full timestamps."),
    };
}

} // namespace

const QList<TerminalRecipe>& all()
{
    static const QList<TerminalRecipe> catalog = makeCatalog();
    return catalog;
}

QList<TerminalRecipe> recipes(TerminalRecipeCategory category)
{
    QList<TerminalRecipe> out;
    for (const TerminalRecipe& r : all()) {
        if (r.category == category)
            out.append(r);
    }
    return out;
}

ResolvedTerminalRecipe resolve(const TerminalRecipe& recipe, const TerminalRecipeContext& context)
{
    ResolvedTerminalRecipe resolved{recipe, {}, {}, false};
    const QStringView text = recipe.commandTemplate;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0) {
            resolved.command += text.sliced(pos);
            break;
        }
        resolved.command += text.sliced(pos, open - pos);
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) {
            resolved.command += text.sliced(open);
            break;
        }
        const QStringView token = text.sliced(open, close - open + 1);
        if (const auto value = context.value(token)) {
            if (value->startsWith(u'-'))
                resolved.optionLikeValues = true;
            if (ShellQuote::needsQuoting(*value)) {
                resolved.command += TerminalRecipeContext::isServerPath(token) ? ShellQuote::quotedPath(*value)
                                                                               : ShellQuote::quoted(*value);
                resolved.quotedValues = true;
            } else {
                resolved.command += *value;
            }
        } else {
            resolved.command += token;
            if (!resolved.unresolvedTokens.contains(token.toString()))
                resolved.unresolvedTokens.append(token.toString());
        }
        pos = close + 1;
    }
    return resolved;
}

} // namespace kestrov::TerminalRecipeCatalog
