#!/usr/bin/env python3
"""Links the page with only the functions that can be on the stack at a sleep instrumented
for Asyncify.

The page sleeps at its waiting points (kib_page_sleep, unwinding the whole stack to the
browser and winding it back). Every function between main and that call must be
instrumented, and each instrumented function grows by about half; emscripten's own
analysis takes every indirect call (and every call made through an invoke_* wrapper, which
the JavaScript exception handling puts around calls that may throw) as one that may sleep,
and so instruments most of the program. This link finds the real ways to the sleep in the
program's call graph and instruments those alone.

Used as the page's linker launcher (CMake's CXX_LINKER_LAUNCHER): it is given the link
command, which asks for Asyncify (-sASYNCIFY=1 -sASYNCIFY_IMPORTS=[...]). It links once
with nothing instrumented and the function names kept, reads that module's call graph,
then links for real with -sASYNCIFY_ONLY set to the functions that can reach an import
that sleeps, and checks that the real link has the same functions and instruments every
one of those. The list is written beside the output as NAME.asyncify.txt.

The call graph: direct calls; a call through an invoke_* wrapper with a constant function
index, which is a direct call; and indirect calls (a virtual call, a std::function, a
function pointer, an invoke_* of a computed index), taken to reach every function of the
table with the same signature. An indirect call can reach the sleep only from the game's
own code and the std::function calls it makes (functions whose names mention kib, main,
std::function's machinery, the dynCall_* thunks): the libraries' own indirect calls (streams, locale
facets, the TOML parser, the C library's FILE functions) never lead back into the game.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from collections import defaultdict

# Where the page's own code and what it hands to the libraries as callbacks stand; and the
# dynCall_* thunks through which the invoke_* wrappers make their calls.
GAME_SIDE = re.compile(r'kib|^main$|std::__2::__function::|^(legalstub\$)?dynCall_')
# The invoke_* wrappers: JavaScript imports, and for a signature with a 64-bit number a
# function of the module around the import (legalfunc$invoke_*), itself on the stack.
INVOKE = re.compile(r'^(legalfunc\$|legalimport\$)?invoke_')
# What emscripten's link makes after the plan's module was taken, for every signature and
# the stack, and removes again where the page's JavaScript does not call it: the plan has
# those that stay.
LINK_THUNKS = re.compile(r'^(dynCall_|legalstub\$dynCall_|emscripten_stack_)')


def unescape(name):
    """A function name as the names section has it: wasm-dis writes \\XX for some bytes."""
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def list_entry(name):
    """The -sASYNCIFY_ONLY entry for a function. The list's reader takes '.' for a blank, so
    a '.' becomes the wildcard '*', and the suffix of a second function of the same name
    ("f().1") a '*' at the end, which matches both: binaryen's matcher fails on a pattern
    whose '*' stands where a shorter name it is tried on ends ("f()*1" against "f()")."""
    return re.sub(r'\.\d+$', '*', unescape(name)).replace('.', '*')


def signature(text):
    params, results = [], []
    for group in re.findall(r'\(param((?: \$\S+)?(?: [a-z0-9]+)+)\)', text):
        params += [t for t in group.split() if not t.startswith('$')]
    for group in re.findall(r'\(result((?: [a-z0-9]+)+)\)', text):
        results += group.split()
    return tuple(params), tuple(results)


class Module:
    """The call graph of a module, from wasm-dis's text."""

    def __init__(self, text):
        self.types = {}
        self.functions = {}  # name: signature
        self.imports = {}  # name: signature
        self.table = {}  # index: function name
        self.calls = defaultdict(set)  # caller: callees called directly
        self.indirect = defaultdict(set)  # caller: signatures called indirectly
        # The calls through an invoke_* wrapper: (caller, wrapper, table index or None when
        # computed).
        self.invokes = []
        current = None
        invoke_pending = None  # an invoke_* call whose first operand comes on the next line
        for line in text.split('\n'):
            if invoke_pending:
                constant = re.match(r'\s*\(i32\.const (\d+)\)$', line)
                index = int(constant.group(1)) if constant else None
                self.invokes.append((current, invoke_pending, index))
                invoke_pending = None
            if line.startswith(' (type '):
                m = re.match(r' \(type \$(\S+) \(func(.*)\)\)$', line)
                if m:
                    self.types[m.group(1)] = signature(m.group(2))
            elif line.startswith(' (import '):
                m = re.search(r'\(func \$(\S+)(.*)\)\)$', line)
                if m:
                    self.imports[m.group(1)] = signature(m.group(2))
            elif line.startswith(' (func '):
                m = re.match(r' \(func \$(\S+)(.*)$', line)
                current = m.group(1)
                self.functions[current] = signature(m.group(2))
            elif line.startswith(' (elem '):
                m = re.match(r' \(elem \(i32\.const (\d+)\)((?: \$\S+)*)\)$', line)
                if not m:
                    raise ValueError(f'a table segment not understood: {line[:200]}')
                first = int(m.group(1))
                for i, name in enumerate(m.group(2).split()):
                    self.table[first + i] = name[1:]
            elif line.startswith(' (') or current is None:
                continue
            else:
                for m in re.finditer(r'\((?:return_)?call \$([^\s)]+)', line):
                    callee = m.group(1)
                    if INVOKE.match(callee):
                        invoke_pending = callee
                    else:
                        self.calls[current].add(callee)
                for m in re.finditer(r'\((?:return_)?call_indirect (?:\$\S+ )?\(type \$(\S+)\)',
                                     line):
                    self.indirect[current].add(self.types[m.group(1)])

    def callers(self):
        """Every function's possible callers."""
        by_signature = defaultdict(set)
        for name in self.table.values():
            by_signature[self.functions.get(name, self.imports.get(name))].add(name)
        callers = defaultdict(set)
        for caller in self.functions:
            callees = set(self.calls[caller])
            if GAME_SIDE.search(unescape(caller)):
                for called in self.indirect[caller]:
                    callees |= by_signature[called]
            for callee in callees:
                callers[callee].add(caller)
        for caller, wrapper, index in self.invokes:
            if index is not None:
                callees = {self.table[index]}
            elif GAME_SIDE.search(unescape(caller)):
                # The wrapper's first parameter is the index, the others the function's.
                params, results = self.imports.get(wrapper) or self.functions[wrapper]
                callees = by_signature[(params[1:], results)]
            else:
                callees = set()
            for callee in callees:
                callers[callee].add(caller)
                if wrapper in self.functions:
                    callers[callee].add(wrapper)
        return callers

    def reaching(self, sleeps):
        """The functions that can call one of `sleeps` (imports), directly or not."""
        callers = self.callers()
        found, todo = set(), [s for s in sleeps if s in self.imports]
        if not todo:
            raise ValueError(f'none of the sleeping imports {sleeps} is imported')
        while todo:
            for caller in callers[todo.pop()]:
                if caller not in found:
                    found.add(caller)
                    todo.append(caller)
        return found


def option_value(command, flag):
    for i, arg in enumerate(command):
        if arg == flag and i + 1 < len(command):
            return command[i + 1]
    raise SystemExit(f'asyncify_link: no {flag} in the link command')


def sleeping_imports(command):
    for arg in command:
        m = re.match(r'-sASYNCIFY_IMPORTS=\[(.*)\]$', arg)
        if m:
            return [n.strip(" '\"").split('.')[-1] for n in m.group(1).split(',') if n.strip()]
    raise SystemExit('asyncify_link: the link command names no -sASYNCIFY_IMPORTS')


def run(command, **kwargs):
    done = subprocess.run(command, text=True, capture_output=True, **kwargs)
    if done.returncode != 0:
        sys.stderr.write(done.stdout + done.stderr)
        raise SystemExit(done.returncode)
    return done


def instrumented_by_link(advice):
    """What the real link's Asyncify said of each function: name -> instrumented."""
    states = {}
    for m in re.finditer(r"^\[asyncify\] (.+)'s state is set based on the only-list to ([01])$",
                         advice, re.M):
        states[m.group(1)] = m.group(2) == '1'
    return states


def main(command):
    output = option_value(command, '-o')
    sleeps = sleeping_imports(command)
    wasm_dis = shutil.which('wasm-dis')
    if not wasm_dis:
        raise SystemExit('asyncify_link: wasm-dis (binaryen) is not installed')
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(output))) as work:
        # The program as the real link makes it, with nothing instrumented and its names.
        plan = os.path.join(work, 'plan.js')
        plan_command = [a for a in command if not a.startswith('-sASYNCIFY_ONLY')]
        plan_command[plan_command.index('-o') + 1] = plan
        run(plan_command + ['--profiling-funcs', '-sASYNCIFY_ONLY=[kib_nothing_at_all]'])
        text = run([wasm_dis, os.path.join(work, 'plan.wasm')]).stdout
    module = Module(text)
    instrument = module.reaching(sleeps)
    listing = output + '.asyncify.txt'
    with open(listing, 'w') as f:
        f.write(''.join(list_entry(n) + '\n' for n in sorted(instrument)))

    # One thread, so that its report comes line by line.
    done = run(command + [f'-sASYNCIFY_ONLY=@{listing}', '-sASYNCIFY_ADVISE=1'],
               env={**os.environ, 'BINARYEN_CORES': '1'})
    states = instrumented_by_link(done.stdout)
    for line in (done.stdout + done.stderr).split('\n'):
        if line and not line.startswith('[asyncify]') and 'onlylist contained a non-' not in line:
            print(line)
    unknown = sorted(n for n in set(states) - set(module.functions) if not LINK_THUNKS.match(n))
    if unknown:
        raise SystemExit(f'asyncify_link: the link made functions the plan did not have: '
                         f'{", ".join(unescape(n) for n in unknown[:5])}')
    missed = sorted(n for n in instrument if not states.get(n))
    if missed:
        raise SystemExit(f'asyncify_link: not instrumented though they can sleep: '
                         f'{", ".join(unescape(n) for n in missed[:5])}')
    print(f'asyncify_link: {len(instrument)} of {len(module.functions)} functions '
          f'can be on the stack at a sleep ({os.path.basename(listing)})')


if __name__ == '__main__':
    main(sys.argv[1:])
