'''Loaded into a running mock of logind: PowerOff answers, but only after 3 s,
as a logind held up by a busy system does.'''

import dbus
import dbus.service
from gi.repository import GLib

DELAY_MS = 3000


def load(_mock, _parameters):
    pass


def _later(reply):
    reply()
    return False


@dbus.service.method('org.freedesktop.login1.Manager', in_signature='b', out_signature='',
                     async_callbacks=('reply', 'error'))
def PowerOff(_self, _interactive, reply, error):
    GLib.timeout_add(DELAY_MS, _later, reply)
