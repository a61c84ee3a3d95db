#!/usr/bin/env perl
# The work of scripts/check-includes.sh (which says what is checked), in one process: a shell loop
# that starts a sed and a dirname for every file took minutes on a busy machine.
#   perl scripts/check-includes.pl <source root> <include-map.txt>
use strict;
use warnings;
use File::Find ();

my ($root, $map) = @ARGV;
die "usage: check-includes.pl <source root> <include-map.txt>\n" unless defined $map;
chdir $root or die "check-includes: can't enter $root: $!\n";

my (%folder_targets, %file_targets, %target_folders, %links, %allowed);
open(my $map_in, '<', $map) or die "check-includes: can't read $map: $!\n";
while (my $line = <$map_in>) {
  my ($kind, $first, $second) = split ' ', $line;
  next unless defined $second;
  if ($kind eq 'F') {
    push @{$folder_targets{$first}}, $second;
    push @{$target_folders{$second}}, $first;
  } elsif ($kind eq 'S') {
    push @{$file_targets{$first}}, $second;
  } elsif ($kind eq 'L') {
    push @{$links{$first}}, $second;
  }
}
close $map_in;

# A target may include its own folders and those of the targets it links directly.
for my $target (keys %target_folders) {
  $allowed{"$target|$_"} = 1 for @{$target_folders{$target}};
  for my $linked (@{$links{$target} // []}) {
    $allowed{"$target|$_"} = 1 for @{$target_folders{$linked} // []};
  }
}

my $failures = 0;

# Static libraries that link each other in a cycle build only by luck of the link order.
my %state;
my $cycles = 0;
my $visit;
$visit = sub {
  my ($target) = @_;
  $state{$target} = 'active';
  for my $linked (@{$links{$target} // []}) {
    next unless $target_folders{$linked};
    my $seen = $state{$linked} // '';
    if ($seen eq 'active') {
      print "link cycle: $target links $linked, which leads back to it\n";
      ++$cycles;
    } elsif ($seen eq '') {
      $visit->($linked);
    }
  }
  $state{$target} = 'done';
};
for my $target (sort keys %target_folders) {
  $visit->($target) unless $state{$target};
}

sub folder_of {
  my ($path) = @_;
  return $path =~ m{^(.*)/[^/]*$} ? $1 : '.';
}

# The quoted includes of a file that name a file of the tree, read once each.
my %direct;
sub direct_includes {
  my ($file) = @_;
  return $direct{$file} if $direct{$file};
  my @found;
  if (open(my $in, '<', $file)) {
    while (my $line = <$in>) {
      push @found, $1 if $line =~ /^\s*#\s*include\s*"([^"]+)"/ && -f $1;
    }
    close $in;
  }
  return $direct{$file} = \@found;
}

sub is_inlined_helper { return $_[0] =~ m{^tests/.*\.h$} }

# The repository files a file includes, following header-only test helpers.
sub includes_of {
  my ($file, $seen, $out) = @_;
  for my $inc (@{direct_includes($file)}) {
    $out->{$inc} = 1;
    if (is_inlined_helper($inc) && !$seen->{$inc}) {
      $seen->{$inc} = 1;
      includes_of($inc, $seen, $out);
    }
  }
}

sub files_under {
  my ($filter, @folders) = @_;
  my @files;
  File::Find::find({ no_chdir => 1, wanted => sub {
    push @files, $File::Find::name if -f $_ && $filter->($File::Find::name);
  } }, grep { -d } @folders);
  return sort @files;
}

for my $file (files_under(sub { $_[0] =~ /\.(cpp|h)$/ }, qw(engine editor app tests benchmarks))) {
  next if is_inlined_helper($file);
  my $folder = folder_of($file);
  my ($targets, $need_all);
  if ($file =~ /\.cpp$/ && $file_targets{$file}) {
    ($targets, $need_all) = ($file_targets{$file}, 1);
  } else {
    ($targets, $need_all) = ($folder_targets{$folder} // [], 0);
  }
  if (!@$targets) {
    print "$file: no target builds this file or its folder\n";
    ++$failures;
    next;
  }
  my %included;
  includes_of($file, {}, \%included);
  for my $inc (sort keys %included) {
    my $inc_folder = folder_of($inc);
    next if $inc_folder eq $folder;
    # A test folder's fixture has no library of its own; what it includes was checked above.
    next if is_inlined_helper($inc) && $inc !~ m{^tests/support/};
    my $bad = '';
    my $ok = 0;
    for my $target (@$targets) {
      if ($allowed{"$target|$inc_folder"}) {
        $ok = 1;
      } else {
        $bad .= " $target";
      }
    }
    if (($need_all && $bad ne '') || !$ok) {
      print "$file: includes $inc, but$bad doesn't link the library of $inc_folder\n";
      ++$failures;
    }
  }
}

# The asset loaders and meshes build skeletons, bones, nodes and animations without a world:
# none of them may reach the world or entity headers, directly or through another header.
sub reach {
  my ($file, $reached) = @_;
  for my $inc (@{direct_includes($file)}) {
    next if $reached->{$inc};
    $reached->{$inc} = 1;
    reach($inc, $reached);
  }
}
my $is_loader = sub {
  my ($name) = $_[0] =~ m{([^/]*)$};
  return $name =~ /^(Mesh|SubMesh|AnimationManager)/ || $name =~ /Loader/;
};
for my $file (files_under($is_loader, qw(engine/resources engine/graphics))) {
  my %reached;
  reach($file, \%reached);
  for my $inc (sort keys %reached) {
    if ($inc eq 'engine/scene/World.h' || $inc =~ m{^engine/scene/.*Entity.*\.h$}) {
      print "$file: an asset loader or mesh source reaches $inc\n";
      ++$failures;
    }
  }
}

$failures += $cycles;
if ($failures > 0) {
  print STDERR "check-includes: $failures include(s) outside the link lines or link cycles (see ARCHITECTURE.md)\n";
  exit 1;
}
print "check-includes: every include is within its target's link line, and no libraries link in a cycle\n";
