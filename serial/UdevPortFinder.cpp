// The serial ports of Linux as udev knows them.

#include "serial/SerialPortFinder.h"

#include <cstring>
#include <filesystem>
#include <libudev.h>
#include <system_error>

namespace {

// Gives an empty string for a missing property, because callers pass the result to strcmp or
// assign it to a std::string, and neither accepts a null pointer. The text belongs to the device
// and is valid only as long as it is.
const char* Property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value ? value : "";
}

// A built-in port (ttyS) is there when the kernel found hardware for it:
// the placeholders of the 8250 driver hang off its platform device alone.
bool IsPresentBuiltInPort(udev_device* device)
{
    // The parent is borrowed from the child device, so it is not unreferenced here.
    udev_device* parent = udev_device_get_parent(device);
    if (!parent)
        return false;
    const char* subsystem = udev_device_get_subsystem(parent);
    const char* driver = udev_device_get_driver(parent);
    // Both names have to match. A port below a platform device with another driver, or below a
    // device of another subsystem, counts as present.
    if (subsystem && std::strcmp(subsystem, "platform") == 0 && driver && std::strcmp(driver, "serial8250") == 0)
        return false;
    return true;
}

// Finds ports by scanning the tty subsystem and hears of changes through a udev monitor. The two
// work independently: without a monitor List still answers, and without m_udev the list is empty
// and the descriptor is -1. The class owns both handles and releases them once, which is why it
// cannot be copied.
class CUdevPortFinder final : public CSerialPortFinder {
public:
    CUdevPortFinder()
    {
        m_udev = udev_new();
        if (!m_udev)
            return;
        // The "udev" source sends an event after udev has run its rules, so the properties and
        // by-id links are there when the caller lists the ports in response. The "kernel" source
        // would be too early for that.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor) {
            // The filter is set before receiving starts, so devices of other subsystems do not
            // wake whoever waits on the descriptor.
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr);
            if (udev_monitor_enable_receiving(m_monitor) < 0) {
                // A monitor that cannot receive is dropped, so that GetChangeDescriptor answers -1
                // instead of a descriptor that stays silent.
                udev_monitor_unref(m_monitor);
                m_monitor = nullptr;
            }
        }
    }
    ~CUdevPortFinder() override
    {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }
    CUdevPortFinder(const CUdevPortFinder&) = delete;
    CUdevPortFinder& operator=(const CUdevPortFinder&) = delete;

    std::vector<CSerialPortInfo> List() override
    {
        std::vector<CSerialPortInfo> ports;
        if (!m_udev)
            return ports;
        udev_enumerate* e = udev_enumerate_new(m_udev);
        if (!e)
            return ports;
        udev_enumerate_add_match_subsystem(e, "tty");
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
        {
            // The scan yields only sysfs paths. A device pulled out since then can no longer be
            // opened and is skipped.
            udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (!device)
                continue;
            // AddPort copies the strings it keeps, since they belong to the device and go with the
            // unref that follows.
            AddPort(device, ports);
            udev_device_unref(device);
        }
        udev_enumerate_unref(e);
        OrderSerialPorts(ports);
        return ports;
    }

    int GetChangeDescriptor() const override { return m_monitor ? udev_monitor_get_fd(m_monitor) : -1; }

    bool TakeChanges() override
    {
        bool changed = false;
        if (!m_monitor)
            return false;
        // The monitor's descriptor does not block: take what is waiting.
        while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
            // Other actions, such as "change", do not count as news, but they are still taken off
            // the queue; left there, they would keep the descriptor readable.
            const char* action = udev_device_get_action(device);
            if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
                changed = true;
            udev_device_unref(device);
        }
        return changed;
    }

private:
    // Adds one entry for each usable by-id link and then one for the plain node, so an adapter
    // with one link appears twice, under different paths. OrderSerialPorts later moves the stable
    // names to the front.
    static void AddPort(udev_device* device, std::vector<CSerialPortInfo>& ports)
    {
        const char* node = udev_device_get_devnode(device);
        const char* name = udev_device_get_sysname(device);
        if (!node || !name)
            return;
        const bool usbKind = std::strncmp(name, "ttyUSB", 6) == 0 || std::strncmp(name, "ttyACM", 6) == 0;
        const bool builtIn = std::strncmp(name, "ttyS", 4) == 0;
        if (!usbKind && !builtIn)
            return;
        if (builtIn && !IsPresentBuiltInPort(device))
            return;
        CSerialPortInfo port;
        port.path = node;
        port.usb = std::strcmp(Property(device, "ID_BUS"), "usb") == 0 || usbKind;
        port.product = Property(device, "ID_MODEL_FROM_DATABASE");
        // ID_MODEL is the fallback when the hardware database has no name. It comes with
        // underscores for spaces: FT232R_USB_UART is shown as FT232R USB UART.
        if (port.product.empty())
            port.product = Property(device, "ID_MODEL");
        for (char& c : port.product)
            if (c == '_')
                c = ' ';
        port.serial = Property(device, "ID_SERIAL_SHORT");
        // Its stable names (the by-id links udev made for it) come first.
        udev_list_entry* link = nullptr;
        udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(device))
        {
            const std::string path = udev_list_entry_get_name(link);
            if (path.rfind("/dev/serial/by-id/", 0) != 0)
                continue;
            std::error_code ec;
            // A link whose target is gone counts as missing, as exists follows it. The form with
            // an error code does not throw on a file system error; an exception here would skip
            // the unref calls in List.
            if (!std::filesystem::exists(path, ec))
                continue;
            // The copy takes over product, serial and usb, so these have to be filled in before
            // this loop.
            CSerialPortInfo stable = port;
            stable.path = path;
            stable.target = node;
            stable.stableName = true;
            ports.push_back(stable);
        }
        ports.push_back(port);
    }

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

} // namespace

std::unique_ptr<CSerialPortFinder> MakeSerialPortFinder()
{
    return std::make_unique<CUdevPortFinder>();
}
