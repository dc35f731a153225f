#!/usr/bin/env python3
"""The render tool side by side with rsvg-convert, QtSvg and resvg (npm's @resvg/resvg-js):
CPU time (user + system) and peak memory (maximum resident set) of every process, on

  fixtures    the conformance fixtures, each at its own size
  demo-1366   the demo scenes of content/, 1366 pixels wide
  demo-2732   the same, 2732 pixels wide
  big         three generated drawings (10,000 gradient paths, 2,000 texts, a 5 MB path
              map; make-big-drawings.py), 2000 pixels wide

in two modes: one process per file (every tool), and the whole list in one process (the
render tool's several inputs, QtSvg's tool over the list, resvg over the list in one node
process; rsvg-convert cannot write several PNGs in one run). Each file is drawn by the tools
in turn, so a change in the machine's load touches them all alike. CPU time and peak memory
come from the kernel's accounting of each process (wait4), not from wall clocks, so a busy
machine changes them little.

    bench/vector/render/side-by-side.py [--build DIR] [--peers DIR] [--rounds N]
                                         [--corpus NAME ...] [--install-resvg]

resvg runs through node from a folder outside the repository (--peers, by default
~/.cache/tovika-bench-peers); --install-resvg runs `npm install @resvg/resvg-js` there. Its
one-process-per-file figures include starting node (shown apart as "node start").
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
HERE = os.path.dirname(os.path.abspath(__file__))


def run(cmd, env=None):
    """Runs one process; returns (cpu seconds, peak resident KB, exit code)."""
    with open(os.devnull, 'wb') as null:
        p = subprocess.Popen(cmd, stdout=null, stderr=null, env=env)
        _, status, usage = os.wait4(p.pid, 0)
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


class Tool:
    def __init__(self, name, one, many=None, env=None):
        self.name, self.one, self.many, self.env = name, one, many, env


def tools(build, peers):
    engine = os.path.join(build, 'tools', 'svgrender', 'tovika-svgrender')
    qtsvg = os.path.join(build, 'bench', 'vector', 'render', 'vector_qtsvg_render')
    node_env = dict(os.environ, NODE_PATH=os.path.join(peers, 'node_modules'))
    resvg_js = os.path.join(HERE, 'resvg-render.js')

    def width_args(w):
        return ['-w', str(w)] if w else []

    def resvg_env(w):
        e = dict(node_env)
        if w:
            e['RESVG_WIDTH'] = str(w)
        return e

    out = [
        Tool('engine', lambda f, o, w: [engine, '-q'] + width_args(w) + ['-o', o, f],
             lambda fs, d, w: [engine, '-q'] + width_args(w) + ['-o', d + '/'] + fs),
        Tool('rsvg-convert', lambda f, o, w: ['rsvg-convert'] + width_args(w) + ['-o', o, f]),
    ]
    if os.path.exists(qtsvg):
        out.append(Tool('qtsvg', lambda f, o, w: [qtsvg] + width_args(w) + ['-o', o, f],
                        lambda fs, d, w: [qtsvg] + width_args(w) + ['-o', d] + fs))
    if os.path.isdir(os.path.join(peers, 'node_modules', '@resvg', 'resvg-js')):
        out.append(Tool('resvg', lambda f, o, w: ['node', resvg_js, os.path.dirname(o), f],
                        lambda fs, d, w: ['node', resvg_js, d] + fs, env=resvg_env))
    return out, node_env


def corpora(names, work):
    fixtures = sorted(f for f in glob.glob(os.path.join(ROOT, 'tests/vector/conformance/fixtures/*/*.svg'))
                      if not f.endswith('.expected.svg'))
    demo = sorted(glob.glob(os.path.join(ROOT, 'content', '**', '*.svg'), recursive=True))
    big_dir = os.path.join(work, 'big')
    all_corpora = {'fixtures': (fixtures, None), 'demo-1366': (demo, 1366), 'demo-2732': (demo, 2732)}
    if 'big' in names:
        subprocess.check_call([sys.executable, os.path.join(HERE, 'make-big-drawings.py'), big_dir])
        all_corpora['big'] = (sorted(glob.glob(os.path.join(big_dir, '*.svg'))), 2000)
    return [(n, *all_corpora[n]) for n in names]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'))
    ap.add_argument('--peers', default=os.path.expanduser('~/.cache/tovika-bench-peers'))
    ap.add_argument('--rounds', type=int, default=1)
    ap.add_argument('--corpus', nargs='*', default=['fixtures', 'demo-1366', 'demo-2732', 'big'])
    ap.add_argument('--install-resvg', action='store_true')
    a = ap.parse_args()
    if a.install_resvg:
        os.makedirs(a.peers, exist_ok=True)
        subprocess.check_call(['npm', 'install', '--prefix', a.peers, '@resvg/resvg-js'])
    ts, node_env = tools(a.build, a.peers)
    if not os.path.exists(ts[0].one('x', 'y', None)[0]):
        sys.exit(f'side-by-side: build the render tool first ({ts[0].one("x", "y", None)[0]})')
    print('tools:', ', '.join(t.name for t in ts))
    if not any(t.name == 'resvg' for t in ts):
        print('  (resvg missing: run with --install-resvg, which installs it under --peers)')
    work = tempfile.mkdtemp(prefix='tovika-side-by-side-')
    try:
        if any(t.name == 'resvg' for t in ts):
            cpu, rss, _ = run(['node', '-e', "require('@resvg/resvg-js')"], env=node_env)
            print(f'node start (loading resvg-js, no picture): {cpu * 1000:.0f} ms CPU, {rss / 1024:.1f} MB')
        rows = []
        for name, files, width in corpora(a.corpus, work):
            per = {t.name: {'cpu': 0.0, 'peaks': [], 'fail': 0} for t in ts}
            for r in range(a.rounds):
                for f in files:
                    for t in ts:
                        out_dir = os.path.join(work, 'out', t.name)
                        os.makedirs(out_dir, exist_ok=True)
                        out = os.path.join(out_dir, os.path.splitext(os.path.basename(f))[0] + '.png')
                        env = t.env(width) if t.env else None
                        cpu, rss, code = run(t.one(f, out, width), env=env)
                        per[t.name]['cpu'] += cpu
                        if r == 0:
                            per[t.name]['peaks'].append(rss)
                            per[t.name]['fail'] += code != 0
            lists = {}
            for t in ts:
                if not t.many:
                    continue
                cpu_all, peak_all = 0.0, 0
                for r in range(a.rounds):
                    out_dir = os.path.join(work, 'list', t.name)
                    shutil.rmtree(out_dir, ignore_errors=True)
                    os.makedirs(out_dir)
                    env = t.env(width) if t.env else None
                    cpu, rss, _ = run(t.many(files, out_dir, width), env=env)
                    cpu_all += cpu
                    peak_all = max(peak_all, rss)
                lists[t.name] = (cpu_all / a.rounds, peak_all)
            rows.append((name, len(files), width, per, lists))
        report(rows, ts, a.rounds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(rows, ts, rounds):
    for name, n, width, per, lists in rows:
        print(f'\n{name}: {n} files' + (f', {width} wide' if width else ', own size') + f', {rounds} round(s)')
        print(f'  {"tool":<13} {"CPU/file ms":>12} {"vs engine":>10} {"peak MB max":>12} {"peak MB mean":>13}'
              f' {"failed":>7} | {"list CPU s":>10} {"list peak MB":>13}')
        e_cpu = per['engine']['cpu']
        for t in ts:
            p = per[t.name]
            peaks = p['peaks'] or [0]
            cpu_ms = p['cpu'] / rounds / n * 1000
            ratio = p['cpu'] / e_cpu if e_cpu else 0
            lst = lists.get(t.name)
            lst_s = f'{lst[0]:>10.2f} {lst[1] / 1024:>13.1f}' if lst else f'{"-":>10} {"-":>13}'
            print(f'  {t.name:<13} {cpu_ms:>12.1f} {ratio:>10.2f} {max(peaks) / 1024:>12.1f}'
                  f' {sum(peaks) / len(peaks) / 1024:>13.1f} {p["fail"]:>7} | {lst_s}')
        r = per['rsvg-convert']['peaks']
        e = per['engine']['peaks']
        if r and e:
            worst = max(ev / rv for ev, rv in zip(e, r) if rv)
            print(f'  engine peak / rsvg-convert peak: worst file {worst:.2f}, of the maxima {max(e) / max(r):.2f}')


if __name__ == '__main__':
    main()
