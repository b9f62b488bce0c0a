#!/usr/bin/env python3
"""The page's link (src/host/web/asyncify_link.py): which functions of a module it finds on
the way to the sleep, on small modules written as wasm-dis writes them, and the entries it
gives emscripten's list. A function missed here is one the page would stop in."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '../../src/host/web'))
import asyncify_link  # noqa: E402

HEADER = r''' (type $i32_=>_none (func (param i32)))
 (type $i32_i32_=>_none (func (param i32 i32)))
 (type $none_=>_none (func))
 (import "a" "a" (func $kib_page_sleep (param i32)))
 (import "a" "b" (func $invoke_vi (param i32 i32)))
 (import "a" "c" (func $legalimport$invoke_viji (param i32 i32 i32 i32 i32)))
'''


def function(name, params, *body):
    """A function as wasm-dis writes one: its header, then its body lines indented."""
    header = f' (func ${name}' + ''.join(f' (param ${i} {t})' for i, t in enumerate(params))
    return '\n'.join([header] + [f'  {line}' for line in body] + [' )'])


def module(table, *functions):
    elem = f' (elem (i32.const 1) {" ".join("$" + n for n in table)})' if table else ''
    return '(module\n' + HEADER + elem + '\n' + '\n'.join(functions) + '\n)\n'


SLEEPER = function(r'kib::Host::sleep\28\29', ['i32'], '(call $kib_page_sleep', ' (local.get $0)', ')')
QUIET = function(r'kib::Video::plot\28int\29', ['i32'], '(nop)')


class Reaching(unittest.TestCase):
    def reaching(self, text):
        return {asyncify_link.unescape(n) for n in asyncify_link.Module(text).reaching(['kib_page_sleep'])}

    def test_ways_to_the_sleep(self):
        cases = [
            ('a direct call, and one without operands',
             module([], SLEEPER, QUIET,
                    function('main', [], r'(call $kib::Host::sleep\28\29', ' (i32.const 0)', ')'),
                    function('kib::noop()', [], r'(call $kib::Host::sleep\28\29)')),
             {'kib::Host::sleep()', 'main', 'kib::noop()'}),
            ('a direct call to a function that never sleeps',
             module([], SLEEPER, QUIET,
                    function('main', [], r'(call $kib::Video::plot\28int\29', ' (i32.const 0)', ')')),
             {'kib::Host::sleep()'}),
            ('an invoke of a constant index calls that function alone',
             module([r'kib::Host::sleep\28\29', r'kib::Video::plot\28int\29'], SLEEPER, QUIET,
                    function('kib::wakes()', [], '(call $invoke_vi', ' (i32.const 1)', ' (i32.const 0)', ')'),
                    function('kib::draws()', [], '(call $invoke_vi', ' (i32.const 2)', ' (i32.const 0)', ')')),
             {'kib::Host::sleep()', 'kib::wakes()'}),
            ('the game\'s indirect call reaches every function of its signature in the table',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function('kib::Runner::check()', ['i32'],
                             '(call_indirect (type $i32_=>_none)', ' (local.get $0)', ' (local.get $0)', ')')),
             {'kib::Host::sleep()', 'kib::Runner::check()'}),
            ('an invoke of a computed index from the game: by its signature too',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function('kib::Machine::wait()', ['i32'], '(call $invoke_vi', ' (local.get $0)',
                             ' (i32.const 0)', ')')),
             {'kib::Host::sleep()', 'kib::Machine::wait()'}),
            ('a library\'s indirect call never leads back into the game',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function('fwrite', ['i32'], '(call_indirect (type $i32_=>_none)', ' (local.get $0)',
                             ' (local.get $0)', ')')),
             {'kib::Host::sleep()'}),
            ('an indirect call of another signature',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function('kib::Runner::tell()', ['i32'], '(call_indirect (type $none_=>_none)',
                             ' (local.get $0)', ')')),
             {'kib::Host::sleep()'}),
            ('std::function\'s call and the dynCall thunks the invoke wrappers call through',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function(r'std::__2::__function::__value_func<void\20\28\29>::operator\28\29\28\29',
                             ['i32'], '(call_indirect (type $i32_=>_none)', ' (local.get $0)', ' (local.get $0)', ')'),
                    function('dynCall_vi', ['i32', 'i32'], '(call_indirect (type $i32_=>_none)',
                             ' (local.get $1)', ' (local.get $0)', ')')),
             {'kib::Host::sleep()', 'std::__2::__function::__value_func<void ()>::operator()()',
              'dynCall_vi'}),
            ('a 64-bit invoke goes through a function of the module, itself on the stack',
             module([r'kib::Host::sleep\28\29'], SLEEPER,
                    function('legalfunc$invoke_viji', ['i32', 'i32', 'i64', 'i32'],
                             '(call $legalimport$invoke_viji', ' (local.get $0)', ' (local.get $1)',
                             ' (i32.const 0)', ' (i32.const 0)', ' (local.get $3)', ')'),
                    function('kib::Machine::poll_key()', ['i32'], '(call $legalfunc$invoke_viji',
                             ' (i32.const 1)', ' (local.get $0)', ' (i64.const 0)', ' (i32.const 0)', ')')),
             {'kib::Host::sleep()', 'legalfunc$invoke_viji', 'kib::Machine::poll_key()'}),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.reaching(text), expected)

    def test_a_module_without_the_sleeping_import_is_refused(self):
        with self.assertRaisesRegex(ValueError, 'none of the sleeping imports'):
            asyncify_link.Module(module([], QUIET)).reaching(['emscripten_sleep'])


class ListEntries(unittest.TestCase):
    def test_names_as_the_list_takes_them(self):
        cases = [
            (r'kib::Runner::check\28kib::Machine&\2c\20kib::CheckPoint\29',
             'kib::Runner::check(kib::Machine&, kib::CheckPoint)'),
            # A second function of the same name: a '*' at the end, which matches both.
            (r'kib::Runner::~Runner\28\29.1', 'kib::Runner::~Runner()*'),
            (r'__cxx_global_array_dtor.13', '__cxx_global_array_dtor*'),
            # The list's reader takes '.' for a blank.
            (r'report\28char\20const*\2c\20...\29', 'report(char const*, ***)'),
        ]
        for name, entry in cases:
            with self.subTest(name):
                self.assertEqual(asyncify_link.list_entry(name), entry)

    def test_the_links_report_read_function_by_function(self):
        advice = '\n'.join([
            "[asyncify] invoke_vi is an import that can change the state",
            "[asyncify] main's state is set based on the only-list to 1",
            r"[asyncify] kib::Video::plot\28int\29's state is set based on the only-list to 0",
        ])
        self.assertEqual(asyncify_link.instrumented_by_link(advice),
                         {'main': True, r'kib::Video::plot\28int\29': False})


if __name__ == '__main__':
    unittest.main()
