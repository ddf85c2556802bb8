<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>tolvane::shell::PortalShortcut</name>
    <message>
        <source>Show the panel</source>
        <translation>Show the panel</translation>
    </message>
</context>
<context>
    <name>tolvane::ui::ApplicationPicker</name>
    <message>
        <source>选择程序</source>
        <translation>Choose an application</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>tolvane::ui::MultiRowTabWidget</name>
    <message>
        <source>分类</source>
        <translation>Categories</translation>
    </message>
</context>
<context>
    <name>tolvane::ui::Tfrm_about</name>
    <message>
        <source>Tolvane 开发组</source>
        <translation>the Tolvane team</translation>
    </message>
    <message>
        <source>程序名称：</source>
        <translation>Program: </translation>
    </message>
    <message>
        <source>程序版本：</source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>运行环境：2000/xp/2003/2008/vista/win7</source>
        <translation>Runs on: 2000/xp/2003/2008/vista/win7</translation>
    </message>
    <message>
        <source>程序作者：</source>
        <translation>Author: </translation>
    </message>
    <message>
        <source>电子邮件：</source>
        <translation>E-mail: </translation>
    </message>
    <message>
        <source>官方网站：</source>
        <translation>Website: </translation>
    </message>
    <message>
        <source>作者博客：</source>
        <translation>Blog: </translation>
    </message>
    <message>
        <source>错误反馈请发邮件联系我，谢谢大家支持</source>
        <translation>Please report bugs by e-mail. Thank you!</translation>
    </message>
    <message>
        <source>更多软件请访问网站获取</source>
        <translation>More programs are on the website.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>网站</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>博客 </source>
        <translation>Blog</translation>
    </message>
</context>
<context>
    <name>tolvane::ui::Tfrm_panel</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>开机运行程序</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>添加按钮</source>
        <translation>Add item</translation>
    </message>
    <message>
        <source>删除按钮</source>
        <translation>Delete item</translation>
    </message>
    <message>
        <source>编辑按钮</source>
        <translation>Edit item</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>添加分类</source>
        <translation>Add category</translation>
    </message>
    <message>
        <source>删除分类</source>
        <translation>Delete category</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>删除分类将同时删除分类下所有项目，是否删除</source>
        <translation>Deleting the category deletes all of its items too. Delete it?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Delete category</translation>
    </message>
</context>
<context>
    <name>tolvane::ui::Tfrm_set</name>
    <message>
        <source>每个分类最多添加八个项目，多出的不会显示</source>
        <translation>Only the first eight items of a category are shown</translation>
    </message>
    <message>
        <source>提示：请先添加分类</source>
        <translation>Note: add a category first</translation>
    </message>
    <message>
        <source>提示：请先选择分类</source>
        <translation>Note: choose a category first</translation>
    </message>
    <message>
        <source>提示：请选择要删除的项目</source>
        <translation>Note: choose the item to delete</translation>
    </message>
    <message>
        <source>提示：请选择要修改的项目</source>
        <translation>Note: choose the item to change</translation>
    </message>
    <message>
        <source>提示：请选择要移动的项目</source>
        <translation>Note: choose the item to move</translation>
    </message>
    <message>
        <source>提示：该分类已有同名项目</source>
        <translation>Note: this category already has an item of that name</translation>
    </message>
    <message>
        <source>不能以“%1”开头</source>
        <translation> cannot start with “%1”</translation>
    </message>
    <message>
        <source>不能包含“%1”</source>
        <translation> cannot contain “%1”</translation>
    </message>
    <message>
        <source>提示：</source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>分类管理</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>分类名称：</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>显示名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>文件路径：</source>
        <translation>Path:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>程序…</source>
        <translation>Apps…</translation>
    </message>
    <message>
        <source>分类名称</source>
        <translation>the category name</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>the display name</translation>
    </message>
    <message>
        <source>提示：显示名称不能为空</source>
        <translation>Note: the name cannot be empty</translation>
    </message>
    <message>
        <source>提示：分类名称不能为空</source>
        <translation>Note: the category cannot be empty</translation>
    </message>
    <message>
        <source>提示：只能修改所选分类中的项目</source>
        <translation>Note: only items of the chosen category can be changed</translation>
    </message>
</context>
</TS>
