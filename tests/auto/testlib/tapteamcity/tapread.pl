#!/usr/bin/perl
# Reads a TAP stream (file argument or standard input) with TAP::Parser and
# prints what the parser understood, one fact per line:
#   error <text>        a parse error, or a stream that is not UTF-8
#   unknown <line>      a line the parser could not classify
#   plan <planned>      the plan's count (absent without a plan)
#   run <count>         the number of test lines read
#   test <n> <ok|not ok> [<directive>] - <description>
#   yaml <n> <path> <value>   one scalar of the diagnostics after test n
# Values have backslashes, line feeds and carriage returns written as \\, \n
# and \r so that every fact stays on one line; an absent value is ~.
use strict;
use warnings;
use TAP::Parser;
use Encode ();

binmode STDOUT;
my $tap = do { local $/; my $fh; if (@ARGV) { open $fh, '<:raw', $ARGV[0] or die "$ARGV[0]: $!" } else { $fh = \*STDIN; binmode $fh } <$fh> };
my $parser = TAP::Parser->new({ tap => $tap, version => 13 });
# The stream must be well-formed UTF-8 (strictly: no surrogates, no
# overlong forms), or a consumer that decodes it rejects it.
{
    my $copy = $tap;
    eval { Encode::decode('UTF-8', $copy, Encode::FB_CROAK); 1 } or print "error not well-formed UTF-8\n";
}

sub show {
    my ($v) = @_;
    return '~' unless defined $v;
    $v =~ s/\\/\\\\/g;
    $v =~ s/\n/\\n/g;
    $v =~ s/\r/\\r/g;
    return $v;
}

sub walk {
    my ($n, $path, $data) = @_;
    if (ref $data eq 'HASH') {
        walk($n, $path eq '' ? $_ : "$path.$_", $data->{$_}) for sort keys %$data;
    } elsif (ref $data eq 'ARRAY') {
        walk($n, "$path\[$_\]", $data->[$_]) for 0 .. $#$data;
    } else {
        print "yaml $n $path ", show($data), "\n";
    }
}

my $last = 0;
while (my $result = $parser->next) {
    if ($result->is_test) {
        $last = $result->number;
        my $directive = $result->directive;
        print "test $last ", ($result->is_actual_ok ? 'ok' : 'not ok'),
            ($directive ne '' ? " $directive" : ''), ' ', show($result->description), "\n";
    } elsif ($result->is_yaml) {
        walk($last, '', $result->data);
    } elsif ($result->is_unknown) {
        print 'unknown ', show($result->raw), "\n";
    }
}
print 'error ', show($_), "\n" for $parser->parse_errors;
print 'plan ', $parser->tests_planned, "\n" if defined $parser->tests_planned;
print 'run ', $parser->tests_run, "\n";
