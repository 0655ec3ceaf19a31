// The Python module velmora (velmora._velmora, which the package velmora re-exports): the
// shock model's curve over Python numbers and numpy arrays, with the library's own values.
//
// The curve's table holds the figure's nodes from before the first call, and this module
// never calls fill_shock_curve: the table is only ever read, so any number of Python
// threads may call at once, and long arrays are computed with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shock_curve.hpp"

namespace py = pybind11;

namespace {

// Arrays of this many elements or more are computed with the GIL released; shorter ones
// keep it, since a thread that gives the GIL away may wait a switch interval to get it back.
constexpr py::ssize_t gil_release_threshold = 8192;

// The distances gathered from a strided array at a time for the array lookup.
constexpr std::size_t gather_chunk = 512;

// One argument as a call takes it: a single number, or a float64 array of any strides.
struct numbers {
    bool is_scalar;
    double scalar;      // the number, when is_scalar
    py::object values;  // a float64 array, any shape and strides, when not
};

// The numpy functions and types the module uses, looked up once.
struct numpy_names {
    py::object asarray;
    py::object float64;
    py::object generic;
    py::object masked_array;
};

const numpy_names& numpy() {
    static const numpy_names* const names = [] {
        const py::module_ np = py::module_::import("numpy");
        // Kept for the life of the process: Python objects must not be destroyed after the
        // interpreter has ended, as a static's destructor would be.
        return new numpy_names{np.attr("asarray"), np.attr("float64"), np.attr("generic"),
                               np.attr("ma").attr("MaskedArray")};
    }();
    return *names;
}

// The start of every message about an argument: "remaining_ratio() argument 'end'".
std::string argument_named(const char* function, const char* name) {
    return std::string(function) + "() argument '" + name + "'";
}

// A TypeError for an argument that is not a number or an array of numbers.
py::type_error not_numbers(const char* function, const char* name, const std::string& what) {
    return py::type_error(argument_named(function, name) +
                          " must be a number or an array of numbers, not " + what);
}

// The name of an object's type, as Python writes it in its messages.
std::string type_name(py::handle value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

// An item's type and its repr, cut short: "str '12'".
std::string described(py::handle item) {
    std::string text = py::repr(item).cast<std::string>();
    constexpr std::size_t longest = 40;
    if (text.size() > longest) {
        text = text.substr(0, longest) + "...";
    }
    return type_name(item) + " " + text;
}

// A single number as a call takes it: the double nearest its value.
numbers one_number(double value) {
    return {true, value, py::object()};
}

// The argument as an array: the one it holds, or a new 0-d array holding its single number.
py::array as_array(const numbers& argument) {
    if (argument.values) {
        return py::reinterpret_borrow<py::array>(argument.values);
    }
    return py::array_t<double>(std::vector<py::ssize_t>{}, &argument.scalar);
}

// Raises OverflowError, naming the argument, for the error that Python has set.
[[noreturn]] void raise_overflow(const char* function, const char* name) {
    const py::error_already_set failure;
    const std::string message =
        argument_named(function, name) + ": " + py::str(failure.value()).cast<std::string>();
    PyErr_SetString(PyExc_OverflowError, message.c_str());
    throw py::error_already_set();
}

// True for a numpy dtype whose values are numbers: bool, signed, unsigned or floating.
bool holds_numbers(const py::dtype& type) {
    const char kind = type.kind();
    return kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f';
}

// True for Python's own numbers (int, bool, float) and numpy's scalars of those kinds.
bool is_number(py::handle item) {
    if (PyFloat_Check(item.ptr()) || PyLong_Check(item.ptr())) {
        return true;
    }
    return py::isinstance(item, numpy().generic) &&
           holds_numbers(item.attr("dtype").cast<py::dtype>());
}

// Lists and tuples nest at most as deep as numpy's arrays have dimensions.
constexpr int deepest_nesting = 32;

// The first thing in value, a number, an array or a list or tuple of them nested, that is
// not a number; none when all are. A list nested deeper than an array can be (or holding
// itself) is a ValueError that names the argument.
std::optional<py::object> first_not_a_number(py::handle value, const char* function,
                                             const char* name, int depth = 0) {
    if (is_number(value) || PyRange_Check(value.ptr())) {
        return std::nullopt;
    }
    const auto as_object = [](py::handle item) {
        return py::reinterpret_borrow<py::object>(item);
    };
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        if (holds_numbers(array.dtype())) {
            return std::nullopt;
        }
        if (array.dtype().kind() != 'O') {
            return as_object(value);
        }
        for (py::handle item : array.attr("flat")) {
            if (!is_number(item)) {
                return as_object(item);
            }
        }
        return std::nullopt;
    }
    if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
        if (depth == deepest_nesting) {
            throw py::value_error(argument_named(function, name) + " nests lists deeper than " +
                                  std::to_string(deepest_nesting) + " levels");
        }
        for (py::handle item : value) {
            if (std::optional<py::object> found =
                    first_not_a_number(item, function, name, depth + 1)) {
                return found;
            }
        }
        return std::nullopt;
    }
    return as_object(value);
}

// Converts value, already known to hold numbers only, to a float64 array, keeping an array's
// strides where it is float64 already; names the argument where numpy cannot (a ragged list,
// an int beyond the range of a double).
py::array float64_array(py::handle value, const char* function, const char* name) {
    try {
        return numpy().asarray(value, numpy().float64);
    } catch (py::error_already_set& failure) {
        if (failure.matches(PyExc_OverflowError)) {
            failure.restore();
            raise_overflow(function, name);
        }
        if (failure.matches(PyExc_ValueError)) {
            throw py::value_error(argument_named(function, name) + ": " +
                                  py::str(failure.value()).cast<std::string>());
        }
        throw;
    }
}

// Takes one argument of a call: a Python int, float or bool, a numpy number, or an array, list
// or tuple (nested) of those; anything else is a TypeError that names the argument.
numbers take_numbers(py::handle value, const char* function, const char* name) {
    if (PyFloat_Check(value.ptr())) {
        return one_number(PyFloat_AsDouble(value.ptr()));
    }
    if (PyLong_Check(value.ptr()) || is_number(value)) {
        const double number = PyFloat_AsDouble(value.ptr());
        if (number == -1 && PyErr_Occurred() != nullptr) {
            raise_overflow(function, name);
        }
        return one_number(number);
    }
    // Text and bytes are sequences, which numpy would read as numbers or as characters; they
    // are refused whole.
    if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) ||
        PyByteArray_Check(value.ptr())) {
        throw not_numbers(function, name, type_name(value));
    }
    // A masked array's masked values are still in its data, which an array of it would use.
    if (py::isinstance(value, numpy().masked_array)) {
        throw not_numbers(function, name, "a masked array (fill it first: values.filled(nan))");
    }
    if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
        if (std::optional<py::object> item = first_not_a_number(value, function, name)) {
            throw not_numbers(function, name,
                              "a " + type_name(value) + " holding " + described(*item));
        }
        return {false, 0, float64_array(value, function, name)};
    }
    if (PyRange_Check(value.ptr())) {
        return {false, 0, float64_array(value, function, name)};
    }
    // Arrays, and other objects that numpy reads as arrays (buffers, __array__): taken when
    // their values are numbers.
    py::array array = py::isinstance<py::array>(value) ? py::reinterpret_borrow<py::array>(value)
                                                       : py::array(numpy().asarray(value));
    if (holds_numbers(array.dtype())) {
        return {false, 0, float64_array(array, function, name)};
    }
    if (array.dtype().kind() == 'O') {
        if (std::optional<py::object> item = first_not_a_number(array, function, name)) {
            throw not_numbers(
                function, name,
                array.ndim() == 0 ? type_name(*item) : "an array holding " + described(*item));
        }
        return {false, 0, float64_array(array, function, name)};
    }
    throw not_numbers(function, name,
                      py::isinstance<py::array>(value)
                          ? "an array of " + py::str(array.dtype()).cast<std::string>()
                          : type_name(value));
}

// A shape, as numpy writes it in its messages: "(3, 1)".
std::string shape_text(const std::vector<py::ssize_t>& shape) {
    std::string text = "(";
    for (std::size_t d = 0; d < shape.size(); ++d) {
        text += (d > 0 ? ", " : "") + std::to_string(shape[d]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

// An array's shape.
std::vector<py::ssize_t> shape_of(const py::array& array) {
    return {array.shape(), array.shape() + array.ndim()};
}

// The shape that two arrays broadcast to, as numpy's rules give it: the shapes aligned at
// their last axes, each axis of one the other's length or 1.
std::vector<py::ssize_t> broadcast_shape(const py::array& first, const py::array& second,
                                         const char* function) {
    const std::vector<py::ssize_t> a = shape_of(first);
    const std::vector<py::ssize_t> b = shape_of(second);
    std::vector<py::ssize_t> shape(std::max(a.size(), b.size()));
    for (std::size_t from_end = 1; from_end <= shape.size(); ++from_end) {
        const py::ssize_t x = from_end <= a.size() ? a[a.size() - from_end] : 1;
        const py::ssize_t y = from_end <= b.size() ? b[b.size() - from_end] : 1;
        if (x != y && x != 1 && y != 1) {
            throw py::value_error(std::string(function) +
                                  "(): arguments could not be broadcast together with shapes " +
                                  shape_text(a) + " " + shape_text(b));
        }
        shape[shape.size() - from_end] = x == 1 ? y : x;
    }
    return shape;
}

// An array seen through a broadcast shape: its data and, for each axis of the shape, the bytes
// from one element to the next, 0 along an axis that it repeats.
struct strided_view {
    const char* data;
    std::vector<py::ssize_t> strides;
};

strided_view view_through(const py::array& array, const std::vector<py::ssize_t>& shape) {
    strided_view view{static_cast<const char*>(array.data()),
                      std::vector<py::ssize_t>(shape.size(), 0)};
    const auto own_axes = static_cast<std::size_t>(array.ndim());
    for (std::size_t k = 1; k <= own_axes; ++k) {
        const std::size_t axis = own_axes - k;
        if (array.shape(static_cast<py::ssize_t>(axis)) != 1) {
            view.strides[shape.size() - k] = array.strides(static_cast<py::ssize_t>(axis));
        }
    }
    return view;
}

// The number of elements of a shape.
py::ssize_t element_count(const std::vector<py::ssize_t>& shape) {
    py::ssize_t count = 1;
    for (const py::ssize_t length : shape) {
        count *= length;
    }
    return count;
}

// The double at a byte address, which a numpy array need not have aligned.
double double_at(const char* address) {
    double value = 0;
    std::memcpy(&value, address, sizeof value);
    return value;
}

// Calls visit(k, values) for each element k of the shape in C order, with the values of the
// views at that element. Each view's place is kept as a byte offset from its data, so that no
// address is formed but those of its elements. Calls no Python, so that it may run with the GIL
// released.
template <std::size_t view_count, typename Visit>
void for_each_element(const std::vector<py::ssize_t>& shape,
                      const std::array<strided_view, view_count>& views, Visit visit) {
    if (element_count(shape) == 0) {
        return;
    }
    const std::size_t axes = shape.size();
    const py::ssize_t row_length = axes == 0 ? 1 : shape[axes - 1];
    std::vector<py::ssize_t> index(axes, 0);
    std::array<py::ssize_t, view_count> row_offset{};
    std::size_t k = 0;
    for (;;) {
        for (py::ssize_t j = 0; j < row_length; ++j) {
            std::array<double, view_count> values{};
            for (std::size_t v = 0; v < view_count; ++v) {
                const py::ssize_t along_row = axes == 0 ? 0 : j * views[v].strides[axes - 1];
                values[v] = double_at(views[v].data + row_offset[v] + along_row);
            }
            visit(k++, values);
        }
        // The next row: the axes before the last counted like the digits of an odometer.
        std::size_t axis = axes < 2 ? 0 : axes - 1;
        for (; axis > 0; --axis) {
            const std::size_t a = axis - 1;
            ++index[a];
            for (std::size_t v = 0; v < view_count; ++v) {
                row_offset[v] += views[v].strides[a];
            }
            if (index[a] < shape[a]) {
                break;
            }
            for (std::size_t v = 0; v < view_count; ++v) {
                row_offset[v] -= index[a] * views[v].strides[a];
            }
            index[a] = 0;
        }
        if (axis == 0) {
            return;
        }
    }
}

// Runs work with the GIL released when the arrays are long, and holding it otherwise.
template <typename Work>
void compute(py::ssize_t count, Work work) {
    if (count >= gil_release_threshold) {
        const py::gil_scoped_release released;
        work();
    } else {
        work();
    }
}

// A new float64 array of the shape, in C order.
py::array_t<double> new_array(const std::vector<py::ssize_t>& shape) {
    return py::array_t<double>(shape);
}

// The writable elements of a new C-order array.
std::span<double> elements_of(py::array_t<double>& array) {
    return {array.mutable_data(), static_cast<std::size_t>(array.size())};
}

py::object percent_remaining_at(py::handle distance_argument) {
    const numbers distance = take_numbers(distance_argument, "percent_remaining_at", "distance");
    if (distance.is_scalar) {
        return py::float_(velmora::percent_remaining_at(distance.scalar));
    }
    const py::array values = as_array(distance);
    const std::vector<py::ssize_t> shape = shape_of(values);
    py::array_t<double> percents = new_array(shape);
    const std::span<double> out = elements_of(percents);
    // A C-order array of aligned doubles is read in place; any other through its strides.
    const bool in_place = (values.flags() & py::array::c_style) != 0 &&
                          reinterpret_cast<std::uintptr_t>(values.data()) % alignof(double) == 0;
    const strided_view in = view_through(values, shape);
    compute(values.size(), [&] {
        if (in_place) {
            velmora::percent_remaining_at_each(
                {reinterpret_cast<const double*>(in.data), out.size()}, out);
            return;
        }
        // A strided array, gathered a chunk at a time for the array lookup.
        std::array<double, gather_chunk> chunk{};
        std::size_t filled = 0;
        std::size_t chunk_start = 0;
        for_each_element(shape, std::array{in}, [&](std::size_t k, std::array<double, 1> d) {
            chunk[filled++] = d[0];
            if (filled == gather_chunk || k + 1 == out.size()) {
                velmora::percent_remaining_at_each(std::span(chunk).first(filled),
                                                   out.subspan(chunk_start, filled));
                chunk_start += filled;
                filled = 0;
            }
        });
    });
    return percents;
}

// Both arguments of a call of two, and, when either is not a number, the shape they broadcast
// to, with each argument's values held as an array (a number's as a 0-d one), to be read
// while the GIL is released.
struct two_arguments {
    numbers first;
    numbers second;
    std::vector<py::ssize_t> shape;
};

two_arguments take_two(py::handle first, py::handle second, const char* function,
                       const char* first_name, const char* second_name) {
    two_arguments taken{
        take_numbers(first, function, first_name), take_numbers(second, function, second_name), {}};
    if (!taken.first.is_scalar || !taken.second.is_scalar) {
        taken.first.values = as_array(taken.first);
        taken.second.values = as_array(taken.second);
        taken.shape = broadcast_shape(as_array(taken.first), as_array(taken.second), function);
    }
    return taken;
}

py::object remaining_ratio(const py::object& result_type, py::handle start_argument,
                           py::handle end_argument) {
    const two_arguments taken =
        take_two(start_argument, end_argument, "remaining_ratio", "start", "end");
    if (taken.first.is_scalar && taken.second.is_scalar) {
        const velmora::remaining_ratio_result r =
            velmora::evaluate_remaining_ratio(taken.first.scalar, taken.second.scalar);
        return result_type(r.start_fraction, r.end_fraction, r.ratio);
    }
    py::array_t<double> start_fractions = new_array(taken.shape);
    py::array_t<double> end_fractions = new_array(taken.shape);
    py::array_t<double> ratios = new_array(taken.shape);
    const std::span<double> start_out = elements_of(start_fractions);
    const std::span<double> end_out = elements_of(end_fractions);
    const std::span<double> ratio_out = elements_of(ratios);
    const std::array views{view_through(as_array(taken.first), taken.shape),
                           view_through(as_array(taken.second), taken.shape)};
    compute(element_count(taken.shape), [&] {
        for_each_element(taken.shape, views, [&](std::size_t k, std::array<double, 2> pair) {
            const velmora::remaining_ratio_result r =
                velmora::evaluate_remaining_ratio(pair[0], pair[1]);
            start_out[k] = r.start_fraction;
            end_out[k] = r.end_fraction;
            ratio_out[k] = r.ratio;
        });
    });
    return result_type(start_fractions, end_fractions, ratios);
}

py::object distance_where_percent_falls_to(py::handle percent_argument, py::handle from_argument) {
    const two_arguments taken = take_two(percent_argument, from_argument,
                                         "distance_where_percent_falls_to", "percent", "from_");
    if (taken.first.is_scalar && taken.second.is_scalar) {
        return py::float_(
            velmora::distance_where_percent_falls_to(taken.first.scalar, taken.second.scalar));
    }
    py::array_t<double> distances = new_array(taken.shape);
    const std::span<double> out = elements_of(distances);
    const std::array views{view_through(as_array(taken.first), taken.shape),
                           view_through(as_array(taken.second), taken.shape)};
    compute(element_count(taken.shape), [&] {
        for_each_element(taken.shape, views, [&](std::size_t k, std::array<double, 2> pair) {
            out[k] = velmora::distance_where_percent_falls_to(pair[0], pair[1]);
        });
    });
    return distances;
}

// One column of the curve's table, its nodes only, as a read-only array over the table
// itself. Its base is a capsule, which lends no writable buffer, so that numpy refuses to make
// the array writable again.
py::array read_only_nodes(const std::array<double, velmora::shock_curve_capacity>& column) {
    const auto node_count = static_cast<py::ssize_t>(velmora::shock_curve.last_node) + 1;
    const py::capsule owner(&velmora::shock_curve, "velmora.shock_curve");
    py::array nodes(py::dtype::of<double>(), {node_count},
                    {static_cast<py::ssize_t>(sizeof(double))}, column.data(), owner);
    nodes.attr("setflags")(py::arg("write") = false);
    return nodes;
}

// The module's documentation, as help() shows it; the examples are run by the module's tests.
constexpr const char* module_doc =
    R"(velmora: the pyrotechnic shock curve of NASA CR 116406, Figure 3.1

Percent of the peak shock level remaining against the distance from the source
along a cylindrical shell, in inches, with the values of velmora's own library,
bit for bit: the same library that the console program, velmora.exe and the
page run. Each call takes numbers, and lists and numpy arrays of numbers, which
it broadcasts as numpy's ufuncs do.

    percent_remaining_at(distance)          percent remaining at a distance
    remaining_ratio(start, end)             fractions at two distances and their ratio
    distance_where_percent_falls_to(percent, from_)
                                            where the curve falls to a percent
    node_distances, node_percents           the curve's 41 nodes, read-only

>>> import velmora
>>> velmora.remaining_ratio(12, 100).ratio
0.13613928884714924
)";

constexpr const char* remaining_ratio_type_doc =
    R"(Remaining fractions at a starting point and an ending, and their ratio.

start_fraction  fraction of the peak remaining at the starting point (percent x 0.01)
end_fraction    fraction of the peak remaining at the ending
ratio           end_fraction / start_fraction

Floats for numbers given, numpy arrays for arrays given.
)";

constexpr const char* percent_remaining_at_doc = R"(percent_remaining_at(distance)

Percent of the peak shock level remaining at a distance from the source.

distance: inches from the source; a number, or a list or array of numbers.
Returns the percent (100 at the source, 4 from 500 inches on), as a float for a
number and as a float64 array of the same shape for an array. Between two nodes
the curve is interpolated linearly in double precision: t, then
(1 - t) * a + t * b. A negative or NaN distance gives NaN; infinity gives 4.

>>> velmora.percent_remaining_at(12)
76.50117324448999
>>> velmora.percent_remaining_at([0, 250, 406.5, 600])
array([100.   ,   7.2  ,   4.935,   4.   ])
)";

constexpr const char* remaining_ratio_doc = R"(remaining_ratio(start, end)

Remaining fractions at a starting point and an ending, and their ratio.

start, end: inches from the source; numbers, or lists or arrays of numbers,
broadcast together. Returns a RemainingRatio named tuple (start_fraction,
end_fraction, ratio): each fraction is the percent remaining there times 0.01,
and ratio is end_fraction / start_fraction, never above 1 when start <= end.
A start beyond the end is answered too (the console program refuses such a
pair; its ratio may be above 1). Floats for numbers, float64 arrays of the
broadcast shape for arrays.

>>> r = velmora.remaining_ratio(12, 100)
>>> print(f"{r.start_fraction:6.3g}  {r.end_fraction:6.3g}  {r.ratio:6.3g}")
 0.765   0.104   0.136
>>> velmora.remaining_ratio(0, [100, 500]).ratio
array([0.10414815, 0.04      ])
)";

constexpr const char* distance_where_percent_falls_to_doc =
    R"(distance_where_percent_falls_to(percent, from_)

Where the shock has fallen to a percent of its peak, at or beyond a distance.

percent: percent of the peak level; from_: inches from the source; numbers, or
lists or arrays of numbers, broadcast together. Returns the distance in inches
at or beyond from_ where the curve is first at or below percent, to 1e-9 of it:
at that distance percent_remaining_at is at most percent, and 1e-9 of the
distance before it (1e-9 inch below one inch) it is still above, unless it is
from_ itself. It is from_ when the curve is already at or below percent there,
infinity when the curve never falls so far (below 4 percent), and NaN when
either argument is NaN, negative or infinite.

>>> velmora.distance_where_percent_falls_to(15.3, 12)
70.63041666666666
>>> velmora.distance_where_percent_falls_to([80, 3.9], 12)
array([12., inf])
)";

}  // namespace

PYBIND11_MODULE(_velmora, module) {
    // numpy at once, so that a Python without it fails at the import, not at the first call.
    numpy();
    py::options options;
    options.disable_function_signatures();
    module.doc() = module_doc;
    module.attr("__version__") = VELMORA_VERSION;

    const py::object result_type =
        py::module_::import("collections")
            .attr("namedtuple")("RemainingRatio",
                                py::make_tuple("start_fraction", "end_fraction", "ratio"),
                                py::arg("module") = "velmora");
    result_type.attr("__doc__") = remaining_ratio_type_doc;
    // RemainingRatio[float] and RemainingRatio[numpy.ndarray], as the type stubs write them.
    result_type.attr("__class_getitem__") =
        py::module_::import("builtins")
            .attr("classmethod")(py::module_::import("types").attr("GenericAlias"));
    module.attr("RemainingRatio") = result_type;

    module.def("percent_remaining_at", &percent_remaining_at, py::arg("distance"),
               percent_remaining_at_doc);
    module.def(
        "remaining_ratio",
        [result_type](py::handle start, py::handle end) {
            return remaining_ratio(result_type, start, end);
        },
        py::arg("start"), py::arg("end"), remaining_ratio_doc);
    module.def("distance_where_percent_falls_to", &distance_where_percent_falls_to,
               py::arg("percent"), py::arg("from_"), distance_where_percent_falls_to_doc);
    module.attr("node_distances") = read_only_nodes(velmora::shock_curve.node_distance);
    module.attr("node_percents") = read_only_nodes(velmora::shock_curve.node_percent);
}
