"""Builds the Python module brantle for pip: the package of python/brantle,
its compiled part _brantle made by CMake (the library and the binding, for the
interpreter that runs this), and the models of models/ as package data.

Nothing is downloaded: CMake, a C++20 compiler and pybind11 come from Debian
(tools/setup-debian.sh). CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs
(default: the cores, at most 8)."""

import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL_FILES = ("*.model", "*.md", "index.tsv")


def project_version():
    with open(os.path.join(HERE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(brantle VERSION ([0-9.]+)", f.read()).group(1)


class with_models(build_py):
    """The package's Python files, stubs and py.typed, and the models as brantle/models/."""

    def run(self):
        super().run()
        folder = os.path.join(self.build_lib, "brantle", "models")
        shutil.rmtree(folder, ignore_errors=True)
        models = sorted({path for pattern in MODEL_FILES for path in glob.glob(os.path.join(HERE, "models", pattern))})
        if not models:
            print("brantle: models/ holds no models; the package comes without any", file=sys.stderr)
            return
        os.makedirs(folder)
        for path in models:
            shutil.copy2(path, folder)


class cmake_build(build_ext):
    """Builds _brantle with the project's CMake build, for this interpreter."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("brantle: building the module needs cmake (Debian: apt-get install cmake)")
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = [cmake, "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBRANTLE_TESTS=OFF",
                     "-DBRANTLE_BENCHMARKS=OFF", "-DBRANTLE_PYTHON=ON", "-DBRANTLE_SHARED=OFF",
                     "-DPython_EXECUTABLE=" + sys.executable]
        try:
            import pybind11
            configure.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
        except ImportError:
            pass  # CMake looks for Debian's pybind11-dev itself
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(8, os.cpu_count() or 1))
        subprocess.check_call(configure)
        subprocess.check_call([cmake, "--build", build, "--target", "brantle_python", "-j", jobs])
        import sysconfig
        suffix = sysconfig.get_config_var("EXT_SUFFIX") or ".so"
        built = glob.glob(os.path.join(build, "python", "brantle", "_brantle*" + suffix))
        if len(built) != 1:
            raise RuntimeError("brantle: the CMake build made no single _brantle module: %s" % built)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(built[0], target)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["brantle", "brantle.dask"],
    package_data={"brantle": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("brantle._brantle", sources=[])],
    cmdclass={"build_py": with_models, "build_ext": cmake_build},
    # Out of the way of the CMake build folders.
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
    zip_safe=False,
)
