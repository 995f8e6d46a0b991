"""Build hook: a wheel that carries the library (libtavrolib.so.1 beside the
package, put there by scripts/wheel.sh) is tagged for the platform it
was built on (py3-none-linux_x86_64): its Python code runs on any Python 3
through ctypes, the library does not. Without the library the wheel is pure
and uses the system's (the Debian package libtavrolib1)."""
import os
import sysconfig

from setuptools import setup
from setuptools.dist import Distribution
from wheel.bdist_wheel import bdist_wheel

COM_BIBLIOTECA = os.path.exists(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tavrolib', 'libtavrolib.so.1'))


class ComBiblioteca(Distribution):
    # Installed where platform files go (platlib), as a binary is.
    def has_ext_modules(self):
        return COM_BIBLIOTECA


class RodaNaPlataforma(bdist_wheel):
    def get_tag(self):
        if not COM_BIBLIOTECA:
            return super().get_tag()
        return 'py3', 'none', sysconfig.get_platform().replace('-', '_').replace('.', '_')


setup(distclass=ComBiblioteca, cmdclass={'bdist_wheel': RodaNaPlataforma})
